#pragma once

#include "demo/axlookup.h"
#include "demo/cameracues.h"
#include "demo/clipdeadline.h"
#include "demo/democlock.h"
#include "demo/demoenvironment.h"
#include "demo/demoinput.h"
#include "demo/demoring.h"
#include "demo/desktopstage.h"
#include "demo/gestures.h"
#include "demo/recording.h"
#include "demo/recordingscreen.h"
#include "demo/sceneclips.h"
#include "demo/scriptscope.h"
#include "demo/settingsdriver.h"
#include "demo/stages.h"
#include "demo/takelog.h"
#include "demo/task.h"
#include "demo/walkthrough.h"

#include <QObject>
#include <QStringList>

#include <memory>

namespace demo {

// The scripted product demo: it stages the user's desktop, records the screen while it drives the real
// ring and the Settings window of this process with synthetic input, and leaves one take folder per
// appearance (film, event log, notes) for the demo editor. This class conducts the run (checks, then per
// appearance the stage, the recording, one clip against its time limit, the take's files and the clearing of
// the stage) over parts that do one job each and see only what they use:
// - the take's state: its bookkeeping and event log (TakeLog), the pointer (DemoInput), the staged desktop
//   with its journal (DesktopStage), the script's pending waits (ScriptScope);
// - the means: the recording screen's geometry (RecordingScreen), the moves (Gestures), camera cues
//   (CameraCues), accessibility lookups (AxLookup), the Settings window (SettingsDriver);
// - the scripts: the stages (Stages), the walkthrough (Walkthrough), the short scenes (SceneClips), run
//   against a time limit (ClipDeadline).
//
// Everything the run changes on the desktop goes through the stage journal and is put back after each
// take, at the end of the run and when the recorder is destroyed.
class DemoRecorder final : public QObject {
    Q_OBJECT
public:
    using Environment = DemoEnvironment;

    DemoRecorder(Environment environment, QString folder, QObject *parent = nullptr);
    ~DemoRecorder() override;

    // The whole recording run of `--record-demo`, with the process's arguments; ends with finished().
    Task<void> run(QStringList arguments);
    // Puts the desktop back as it was before staging (also when the recorder goes).
    void restoreDesktop();
    // What the takes opened goes, then everything staged is put back.
    Task<void> clearStage();
    // Writes the take's event log and notes into its folder.
    void saveLog();

    // The parts, for tests.
    TakeLog &takeLog() { return m_takeLog; }
    const RecordingScreen &screen() const { return m_screen; }
    DemoInput &input() { return m_input; }
    StageJournal &journal() { return m_stage.journal(); }
    Gestures &gestures() { return m_gestures; }
    CameraCues &camera() { return m_camera; }
    Stages &stages() { return m_stages; }
    Walkthrough &walkthrough() { return m_walkthrough; }
    SceneClips &sceneClips() { return m_sceneClips; }

signals:
    // One line of progress or trouble for the person who started the run.
    void said(const QString &line);
    // The run cannot take place (`message`, with what to do in `informative`); finished() follows.
    void refused(const QString &message, const QString &informative);
    // The run is over and the desktop is put back.
    void finished();

private:
    enum class Scene { main, putAway, iconSize, desktops };
    Task<void> setStage(Scene scene, bool dark);
    Task<void> clip(Scene scene);
    // One take of the scene in the appearance `name`.
    Task<void> take(Scene scene, QString name);
    Task<bool> startRecording();
    Task<void> stopRecording();

    Environment m_env;
    TakeLog m_takeLog;
    RecordingScreen m_screen;
    DemoInput m_input;
    DesktopStage m_stage;
    ScriptScope m_script;
    Gestures m_gestures;
    AxLookup m_lookup;
    SettingsDriver m_settings;
    CameraCues m_camera;
    Stages m_stages;
    Walkthrough m_walkthrough;
    SceneClips m_sceneClips;
    ClipDeadline m_deadline;
    std::unique_ptr<Recording> m_recording;
};

} // namespace demo
