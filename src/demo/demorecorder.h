#pragma once

#include "demo/cast.h"
#include "demo/democlock.h"
#include "demo/demoinput.h"
#include "demo/demoring.h"
#include "demo/recording.h"
#include "demo/recordingscreen.h"
#include "demo/scriptscope.h"
#include "demo/desktopstage.h"
#include "demo/stagejournal.h"
#include "demo/takelog.h"
#include "demo/task.h"
#include "geo/rect.h"
#include "platform/screens.h"
#include "platform/syntheticinput.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QObject>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

class QWidget;

namespace platform {
class DesktopDriver;
class Preferences;
class ScreenRecorder;
}

namespace demo {

class AxTree;

// The scripted product demo: it stages the user's desktop, records the screen while it drives the real
// ring and the Settings window of this process with synthetic input, and leaves one take folder per
// appearance (film, event log, notes) for the demo editor. It composes the parts that do one job each: the
// take's bookkeeping (TakeLog), the recording screen's geometry (RecordingScreen), the posted and logged
// input (DemoInput), the staged desktop and its journal (DesktopStage) and the running script's waits
// (ScriptScope). The glides, stages and clips are still members, split over files by concern: the take's
// recording (demorecorder.cpp), the glides and lookups (primitives.cpp), the stages (stages.cpp,
// scenestages.cpp), the clips (putaway.cpp, iconsize.cpp, desktopsclip.cpp, walkthrough.cpp,
// settingstour.cpp) and the run (recordingrun.cpp).
//
// Everything the run changes on the desktop goes through the stage journal and is put back after each
// take, at the end of the run and when the process is asked to end.
class DemoRecorder final : public QObject {
    Q_OBJECT
public:
    // What the recorder works with; the real ones come from the ring process, tests give fakes.
    struct Environment {
        DemoRing *ring = nullptr;
        DemoClock *clock = nullptr;
        platform::SyntheticInput *input = nullptr;
        platform::DesktopDriver *desktop = nullptr;
        platform::Preferences *settings = nullptr; // the ring's own settings
        // The screens, the primary one first (system geometry), and its pixels per point.
        std::function<QList<platform::ScreenInfo>()> screens;
        double scale = 1;
        std::function<std::unique_ptr<platform::ScreenRecorder>()> makeRecorder;
        // The status item's frame on screen (system geometry); none without a status item.
        std::function<std::optional<geo::Rect>()> statusButton;
        // Shows the Settings window of this process on its General page.
        std::function<void()> openSettings;
        // This process's windows, in the order the application lists them.
        std::function<QList<QWidget *>()> windows;
        qint32 ownPid = 0;
        // The accessibility tree of a process (this one's answers in process).
        std::function<std::unique_ptr<AxTree>(qint32 pid)> accessibility;
        // The staging folder, filled with what the stages read; the journal file.
        QString stageFolder;
        QString journalFile;
        // One line of standard output; the end of the process.
        std::function<void(const QString &)> print;
        std::function<void()> quit;
        // Shows an alert (message, informative text) and returns when it is dismissed.
        std::function<void(const QString &, const QString &)> alert;
        // Whether a pop-up menu of this process is up and takes the keys.
        std::function<bool()> popupOpen;
        // What the run needs that may be missing: none when all is there, else the alert's texts.
        std::function<std::optional<std::pair<QString, QString>>()> missing;
    };

    DemoRecorder(Environment environment, QString folder, QObject *parent = nullptr);
    ~DemoRecorder() override;

    // The whole recording run of `--record-demo`, with the process's arguments; ends by quitting.
    Task<void> run(QStringList arguments);
    // Puts the desktop back as it was before staging (also at the end of the process).
    void restoreDesktop();

    // The take's bookkeeping, and its screen.
    TakeLog &takeLog() { return m_takeLog; }
    const RecordingScreen &screen() const { return m_screen; }
    // Writes the take's event log and notes into its folder.
    void saveLog();
    void shareTake();
    Task<bool> startRecording();
    Task<void> stopRecording();

    // Primitives: camera cues, the shortcut, glides, typing, aiming, lookups (posting and keys are DemoInput's).
    void camera(const QString &mode, double zoom);
    Task<void> clearDesktop();
    Task<void> goToDesktop(int number);
    Task<void> holdShortcut();
    Task<void> releaseShortcut();
    Task<void> tapShortcut();
    Task<void> click();
    Task<void> move(geo::Point target, double seconds, std::optional<int> button = std::nullopt);
    Task<void> toBrowser(geo::Point rest);
    // Where the ring shows the item named `name`, looked for until it shows it or `seconds` have passed (a busy
    // machine opens the ring and fills it late).
    Task<std::optional<geo::Point>> itemOnRing(QString name, double seconds = 4.0);
    Task<void> type(QString text);
    Task<bool> aim(QString chip, double hold, std::optional<int> button = std::nullopt);
    Task<std::optional<geo::Rect>> axFrame(qint32 pid, QString role, std::optional<QString> title,
                                           std::optional<QString> subrole = std::nullopt);

    // Stages and clips.
    Task<void> setStage(bool dark);
    Task<void> clearStage();
    Task<void> setPutAwayStage(bool dark);
    Task<void> setIconSizeStage(bool dark);
    Task<void> setDesktopsStage(bool dark);
    Task<void> performPutAway();
    Task<void> performIconSize();
    Task<void> performDesktops();
    Task<void> perform();
    Task<void> settings();

    // For tests.
    geo::Point pointer() const { return m_input.pointer(); }
    DemoInput &input() { return m_input; }
    StageJournal &journal() { return m_stage.journal(); }

    // The names of the staged pages and what their windows' titles begin with.
    static QString guidePage() { return QStringLiteral("quickstart.html"); }
    static QString cityName() { return QStringLiteral("Lisbon"); }

private:
    Task<std::optional<quint32>> openWindow(Cast::Role role, QList<QUrl> items, QString titlePrefix, double seconds);
    Task<void> warmUpRing(double hold);
    void closeOwnSettings();
    QWidget *settingsWindow() const;
    Task<void> choose(QWidget *window, QString label, QString value);
    Task<void> tab(QWidget *window, QString name);
    Task<void> closeSettingsWindow(QWidget *window, double glide);

    Environment m_env;
    TakeLog m_takeLog;
    RecordingScreen m_screen;
    DemoInput m_input;
    std::unique_ptr<Recording> m_recording;
    DesktopStage m_stage;
    ScriptScope m_script;
    std::coroutine_handle<> m_clipWaiter; // the run, waiting for its clip or the clip's time limit
};

} // namespace demo
