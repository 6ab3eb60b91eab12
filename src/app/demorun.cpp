/*
 * Sets up and runs a demo recording inside the live ring process. The run folder read from the
 * arguments decides whether anything happens; if there is one, a Run object gathers the ring,
 * clock, input, desktop driver and Settings window into the recorder's environment. It first
 * undoes what an earlier run left behind, then creates the recorder, and a timer starts it later.
 * Destroying the Run stops the task and then releases the recorder, in that order.
 */
#include "app/demorun.h"

#include "app/statusmenu.h"
#include "controller/ringcontroller.h"
#include "demo/controllerring.h"
#include "demo/demorecorder.h"
#include "demo/ownaxtree.h"
#include "demo/stagefolder.h"
#include "demo/systemaxtree.h"
#include "demo/take.h"
#include "platform/dbus/atspiaccessibility.h"
#include "platform/desktopsettings.h"
#include "platform/ffmpegprogram.h"
#include "platform/ffmpegscreenrecorder.h"
#include "platform/keymap.h"
#include "platform/linuxdesktopdriver.h"
#include "platform/openwith.h"
#include "platform/preferences.h"
#include "platform/registry.h"
#include "platform/screengeometry.h"
#include "platform/screens.h"
#include "platform/windowserver.h"
#include "platform/workspace.h"
#include "platform/x11/x11syntheticinput.h"
#include "settingsui/settingswindow.h"

#include <QApplication>
#include <QDir>
#include <QMessageBox>
#include <QScreen>
#include <QSystemTrayIcon>
#include <QTimer>

#include <cstdio>

namespace DemoRun {

namespace {

// One line of standard output, at once.
void print(const QString &line)
{
    // The flush is needed because standard output is usually block-buffered when it goes to a file
    // or a pipe, and lines would then appear late.
    std::fputs((line + u'\n').toUtf8().constData(), stdout);
    std::fflush(stdout);
}

// Everything the recorder works with, owned together for as long as the run lasts.
class Run final : public QObject {
public:
    // The platform services must be installed before this runs. The menu is captured by reference
    // for the status button, so it has to outlive the run, as does the ring.
    Run(RingController &ring, StatusMenu &menu, const QString &folder)
        : m_ring(ring), m_input(platform::service<platform::KeyMap>()),
          m_desktop(platform::service<platform::DesktopSettings>(), platform::service<platform::Workspace>(),
                    platform::service<platform::WindowServer>(), platform::service<platform::DesktopServer>(),
                    platform::service<platform::OpenWith>())
    {
        demo::DemoRecorder::Environment env;
        env.ring = &m_ring;
        env.clock = &m_clock;
        env.input = &m_input;
        env.desktop = &m_desktop;
        env.settings = &platform::Preferences::standard();
        env.screens = [] { return platform::service<platform::Screens>().all(); };
        // Without a primary screen the scale falls back to 1.0, which treats logical and device
        // pixels as equal.
        env.scale = QGuiApplication::primaryScreen() ? QGuiApplication::primaryScreen()->devicePixelRatio() : 1.0;
        env.makeRecorder = [] { return std::make_unique<platform::FfmpegScreenRecorder>(); };
        env.statusButton = [&menu]() -> std::optional<geo::Rect> {
            QSystemTrayIcon *tray = menu.trayIcon();
            // A tray icon that is absent, hidden or has an empty geometry gives no rectangle, so
            // the recorder is not sent to a place where no button is drawn.
            if (!tray || !tray->isVisible() || tray->geometry().isEmpty())
                return std::nullopt;
            return platform::screens::toSystem(tray->geometry());
        };
        env.openSettings = [this] { m_settings.show(SettingsTab::general); };
        env.windows = [] { return QApplication::topLevelWidgets(); };
        env.ownPid = qint32(QCoreApplication::applicationPid());
        // The pid is copied into the closure here, so ownPid has to be set on the line before.
        // This process's widgets are read through OwnAxTree, while another pid gets its own AT-SPI
        // connection.
        env.accessibility = [own = env.ownPid](qint32 pid) -> std::unique_ptr<demo::AxTree> {
            if (pid == own)
                return std::make_unique<demo::OwnAxTree>();
            return std::make_unique<demo::SystemAxTree>(std::make_unique<platform::AtSpiAccessibility>(), pid);
        };
        env.stageFolder = StageFolder::defaultPath();
        env.journalFile = StageJournal::defaultFile();
        env.popupOpen = [] { return QApplication::activePopupWidget() != nullptr; };
        env.missing = [] { return DemoRun::missing(); };
        // A run that was ended before it could put the desktop back is undone first.
        for (const QString &failure : StageJournal::recover(m_desktop, *env.settings, env.journalFile))
            print(QStringLiteral("could not restore: ") + failure);
        // During a recording the Settings window lives in this process, where the clips can find it: the
        // ring's requests for Settings open that one instead of the windows copy.
        QObject::disconnect(&ring, &RingController::settingsRequested, nullptr, nullptr);
        // Has to come before the environment is moved into the recorder below, since it copies
        // openSettings out of it. With this object as context, the connection ends with the run.
        QObject::connect(&ring, &RingController::settingsRequested, this, env.openSettings);
        m_recorder = std::make_unique<demo::DemoRecorder>(std::move(env), folder);
        connect(m_recorder.get(), &demo::DemoRecorder::said, this, &print);
        connect(m_recorder.get(), &demo::DemoRecorder::refused, this, [](const QString &message, const QString &informative) {
            print(message + u' ' + informative);
            QMessageBox box(QMessageBox::Warning, QStringLiteral("Ondrel"), message);
            box.setInformativeText(informative);
            box.exec();
        });
        // The zero timer puts the quit off until control is back in the event loop, so the
        // recorder's finished signal has returned before the process starts to shut down.
        connect(m_recorder.get(), &demo::DemoRecorder::finished, this,
                [] { QTimer::singleShot(0, qApp, [] { QCoreApplication::quit(); }); });
    }

    void start(const QStringList &arguments)
    {
        // The task is kept as a member because it must stay alive while the recording goes on,
        // long after this call has returned.
        m_run = m_recorder->run(arguments);
        m_run.start();
    }

    ~Run() override
    {
        // The task goes first because it is the recorder's own work and must not outlive it.
        m_run.reset();
        m_recorder.reset(); // puts the desktop back
    }

private:
    demo::ControllerRing m_ring;
    demo::RealClock m_clock;
    platform::x11::X11SyntheticInput m_input;
    platform::LinuxDesktopDriver m_desktop;
    SettingsWindow m_settings;
    // Declared after the ring, clock, input and desktop, to which its environment holds plain
    // pointers, so it is also destroyed before them.
    std::unique_ptr<demo::DemoRecorder> m_recorder;
    demo::Task<void> m_run;
};

// The folder given to --record-demo, absolute; empty when none is given.
QString runFolder(const QStringList &arguments)
{
    const qsizetype i = arguments.indexOf(QStringLiteral("--record-demo"));
    if (i < 0 || i + 1 >= arguments.size())
        return {};
    // Relative folders are taken from the current directory: with /tmp as current, "a/../demo"
    // becomes /tmp/demo.
    return QDir::cleanPath(QDir::current().absoluteFilePath(arguments[i + 1]));
}

} // namespace

QString programOutput(const QStringList &arguments)
{
    const QString folder = runFolder(arguments);
    return folder.isEmpty() ? QString() : folder + u'/' + QLatin1String(Take::programsFile);
}

// Checks run in a fixed order, X input, accessibility bus, ffmpeg, and the first lack is returned
// alone; a machine lacking two learns of the second at the next try.
std::optional<std::pair<QString, QString>> missing()
{
    if (!platform::x11::X11SyntheticInput(platform::service<platform::KeyMap>()).isAvailable())
        return std::pair{QStringLiteral("Ondrel needs an X display with XTest to record the demo."),
                         QStringLiteral("Run it on an X11 session whose server has the XTEST extension, then run the recording again.")};
    if (!platform::AtSpiAccessibility::isBusReachable())
        return std::pair{QStringLiteral("Ondrel needs an accessibility bus to record the demo."),
                         QStringLiteral("Install at-spi2-core and start a session bus, then run the recording again.")};
    if (platform::ffmpegProgram().isEmpty())
        return std::pair{QStringLiteral("Ondrel needs the ffmpeg program to record the demo."),
                         QStringLiteral("Install ffmpeg, then run the recording again.")};
    return std::nullopt;
}

std::unique_ptr<QObject> startIfAsked(const QStringList &arguments, RingController &ring, StatusMenu &menu)
{
    const QString folder = runFolder(arguments);
    if (folder.isEmpty())
        return nullptr;
    auto run = std::make_unique<Run>(ring, menu, folder);
    // The run is the timer's context object, so if it is released within that second the start is
    // never called. The arguments are copied into the closure because the caller's list may be
    // gone by then.
    QTimer::singleShot(1000, run.get(), [r = run.get(), arguments] { r->start(arguments); });
    return run;
}

} // namespace DemoRun
