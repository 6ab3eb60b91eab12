/*
 * Runs a recording as a chain of coroutines: run() reads the arguments, checks that the run can
 * take place, then awaits one take() per appearance, so one take ends before the next begins. A
 * take opens its log first, since the film goes into the take's folder, then sets the stage,
 * records while one clip plays, and saves the log before the stage is cleared. The scene chosen
 * from the arguments selects both the stage and the clip.
 */
#include "demo/demorecorder.h"

#include "demo/logging.h"
#include "demo/stagefolder.h"
#include "demo/take.h"
#include "platform/desktopdriver.h"
#include "platform/screenrecorder.h"
#include "platform/syntheticinput.h"
#include "triggers/shortcut.h"

namespace demo {

namespace {

// The first occurrence of the option, when a value follows it.
std::optional<QString> option(const QStringList &arguments, const QString &name)
{
    const qsizetype i = arguments.indexOf(name);
    // indexOf gives -1 for an absent name, and a name in last place has no value after it. With
    // "--record-demo --scene desktops" the name is at 1, 2 is below the size 3, and "desktops" is
    // returned.
    if (i < 0 || i + 1 >= arguments.size())
        return std::nullopt;
    return arguments[i + 1];
}

} // namespace

// Members are built in the order the class declares them, and later ones are handed earlier ones:
// m_gestures takes m_input, m_script, m_takeLog and m_screen. Reordering the declarations could
// pass on a part that isn't built yet. The clock, settings, desktop and ring are dereferenced
// here, so the environment must supply them.
DemoRecorder::DemoRecorder(Environment environment, QString folder, QObject *parent)
    : QObject(parent), m_env(std::move(environment)),
      m_takeLog(std::move(folder), *m_env.clock), m_screen(m_env.screens, m_env.scale),
      m_input(m_env.input, m_screen, m_takeLog),
      m_stage(*m_env.desktop, *m_env.settings, m_env.stageFolder, m_env.journalFile, m_takeLog),
      m_script(*m_env.clock, this), m_gestures(*m_env.ring, m_input, m_env.input, m_script, m_takeLog, m_screen),
      m_lookup(m_env.accessibility, m_env.ownPid, *m_env.clock, m_script, m_takeLog),
      m_settings({m_env.windows, m_env.openSettings, m_env.popupOpen}, m_gestures, m_input, m_script, m_takeLog),
      m_camera(m_takeLog, m_screen, m_settings),
      m_stages({*m_env.desktop, *m_env.settings, m_env.ownPid}, m_stage, *m_env.ring, m_input, m_settings, m_script,
               m_takeLog, m_screen),
      m_walkthrough({m_gestures, m_input, m_camera, m_script, m_takeLog, m_screen},
                    {*m_env.ring, m_stages, m_stage, *m_env.desktop, m_lookup, m_settings, m_env.statusButton}),
      m_sceneClips({m_gestures, m_input, m_camera, m_script, m_takeLog, m_screen}, m_stage, m_settings, m_lookup),
      m_deadline(this)
{
    connect(&m_takeLog, &TakeLog::said, this, &DemoRecorder::said);
}

DemoRecorder::~DemoRecorder()
{
    // The members still exist while the destructor's body runs, so the journal can be used here;
    // they go only after it.
    restoreDesktop();
}

void DemoRecorder::restoreDesktop()
{
    // Held keys and buttons are let go first, so none is still down while the desktop is put back.
    if (m_env.input)
        m_env.input->releaseAll();
    // A failed entry is only reported, one line each; the caller isn't stopped.
    for (const QString &failure : m_stage.journal().restore())
        Q_EMIT said(QStringLiteral("could not restore: ") + failure);
}

Task<void> DemoRecorder::clearStage()
{
    // Awaited to its end before the journal is restored, so what the take opened is dealt with
    // while the stage is still set.
    co_await m_stages.clear();
    // Everything the stage and the clip changed goes back as it was (the settings the stage set included).
    restoreDesktop();
}

void DemoRecorder::saveLog()
{
    m_takeLog.save(m_screen.size(), m_screen.scale());
}

Task<bool> DemoRecorder::startRecording()
{
    // Needs a take already begun, because the film's path is built from the log's current take.
    // Without screen pixels or a recorder factory it gives false before any Recording is made.
    const std::optional<QRect> pixels = m_screen.pixels();
    if (!pixels || !m_env.makeRecorder)
        co_return false;
    m_recording = std::make_unique<Recording>(m_env.makeRecorder(), *m_env.clock);
    connect(m_recording.get(), &Recording::said, this, &DemoRecorder::said);
    const bool ok = co_await m_recording->start(*m_takeLog.take() + u'/' + QLatin1String(Take::movieFile), *pixels);
    // Started only once start() has come back, so the time spent setting the stage and starting up
    // isn't counted in the log's times.
    m_takeLog.startClock();
    co_return ok;
}

Task<void> DemoRecorder::stopRecording()
{
    // Does nothing when no recording exists. The Recording is kept until its stop() has finished,
    // and only then destroyed.
    if (m_recording) {
        co_await m_recording->stop();
        m_recording.reset();
    }
}

Task<void> DemoRecorder::setStage(Scene scene, bool dark)
{
    // Hands on the chosen stage's task without being a coroutine itself. The main scene breaks out
    // to the last return, so a path without a return can't arise.
    switch (scene) {
    case Scene::putAway:
        return m_stages.putAway(dark);
    case Scene::iconSize:
        return m_stages.iconSize(dark);
    case Scene::desktops:
        return m_stages.desktops(dark);
    case Scene::main:
        break;
    }
    return m_stages.main(dark);
}

Task<void> DemoRecorder::clip(Scene scene)
{
    switch (scene) {
    case Scene::putAway:
        return m_sceneClips.putAway();
    case Scene::iconSize:
        return m_sceneClips.iconSize();
    case Scene::desktops:
        return m_sceneClips.desktops();
    case Scene::main:
        break;
    }
    return m_walkthrough.play();
}

Task<void> DemoRecorder::take(Scene scene, QString name)
{
    // Comes before the stage and the recording, since both write to this take's log or folder.
    m_takeLog.begin(name);
    m_takeLog.progress(QStringLiteral("setting the stage"));
    co_await setStage(scene, name == QLatin1String("dark"));
    m_takeLog.progress(QStringLiteral("starting the recording"));
    const bool ok = co_await startRecording();
    // Without a film there is no clip to play, but the log with its note is still saved and
    // shared.
    if (!ok) {
        m_takeLog.note(QStringLiteral("The recording didn't start."));
        saveLog();
        m_takeLog.share();
        co_return;
    }
    m_takeLog.progress(QStringLiteral("recording"));

    // The clip runs as a task of its own, with its pauses in a scope of their own, so that it can be given up
    // where it stands when its time runs out (well past its own length).
    Task<void> running = clip(scene);
    // The limit goes by scene: 60 for putAway, 300 for main, 120 for iconSize and desktops.
    const double limit = scene == Scene::putAway ? 60 : scene == Scene::main ? 300 : 120;
    const bool overran = co_await m_deadline.run(running, limit);
    if (overran) {
        // Given up: its pending pauses go with their scope, its held keys and buttons are let go.
        running.reset();
        m_script.abandon();
        m_env.input->releaseAll();
        m_takeLog.note(QStringLiteral("the clip ran past its time limit and was ended"));
    }
    // A clip that ended by itself and one that was given up both arrive here, so an overrun take
    // still gets its film stopped and its log saved.
    m_takeLog.progress(QStringLiteral("stopping"));
    co_await stopRecording();
    saveLog();
    m_takeLog.share();
    m_takeLog.progress(QStringLiteral("done"));
    co_await clearStage();
}

Task<void> DemoRecorder::run(QStringList arguments)
{
    const std::optional<QString> only = option(arguments, QStringLiteral("--only"));
    const QString name = option(arguments, QStringLiteral("--scene")).value_or(QString());
    // An absent or unknown scene name falls through to the main scene.
    const Scene scene = name == QLatin1String("put-away")    ? Scene::putAway
                        : name == QLatin1String("icon-size") ? Scene::iconSize
                        : name == QLatin1String("desktops")  ? Scene::desktops
                                                             : Scene::main;

    // Both refusals come before the staging folder is prepared or a take begins, and both still
    // emit finished(), so a listener can wait for that one signal.
    if (m_env.missing) {
        if (const std::optional<std::pair<QString, QString>> missing = m_env.missing()) {
            Q_EMIT refused(missing->first, missing->second);
            Q_EMIT finished();
            co_return;
        }
    }
    // An unknown number of Desktops counts as 0 and is refused too.
    if (scene == Scene::desktops && m_env.desktop->desktopCount().value_or(0) < 3) {
        Q_EMIT refused(QStringLiteral("This clip needs three Desktops."),
                       QStringLiteral("Give the window manager at least three desktops, then run the recording again."));
        Q_EMIT finished();
        co_return;
    }
    const geo::Size points = m_screen.size();
    const QSize screen = !points.isEmpty() ? QSize(qRound(points.width), qRound(points.height)) : QSize();
    // The size is passed in pixels: a screen of 1440 × 900 points at scale 2 gives 2880 × 1800. A
    // screen without a size yields an invalid QSize.
    StageFolder::prepare(m_env.stageFolder, screen * m_env.scale, Shortcut::current().name());

    QStringList appearances{QStringLiteral("dark")};
    if (scene != Scene::iconSize && scene != Scene::desktops)
        appearances << QStringLiteral("light");
    // Narrows the list and can't add to it: "--only light" with the desktops scene leaves nothing
    // to record, and the run goes straight to its end.
    if (only)
        appearances.removeIf([&](const QString &appearance) { return appearance != *only; });
    for (const QString &appearance : std::as_const(appearances))
        co_await take(scene, appearance);
    restoreDesktop();
    Q_EMIT finished();
}

} // namespace demo
