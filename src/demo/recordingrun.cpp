// The run of `--record-demo`: the checks, then per appearance the stage, the recording, one clip, the take's
// files and the clearing of the stage; then the process ends. A clip that runs past its time limit is given
// up where it stands.
#include "demo/demorecorder.h"
#include "demo/logging.h"
#include "demo/stagefolder.h"
#include "demo/take.h"
#include "platform/desktopdriver.h"

#include <QTimer>

namespace demo {

namespace {

// The first occurrence of the option, when a value follows it.
std::optional<QString> option(const QStringList &arguments, const QString &name)
{
    const qsizetype i = arguments.indexOf(name);
    if (i < 0 || i + 1 >= arguments.size())
        return std::nullopt;
    return arguments[i + 1];
}

// How long each clip may take at most, well past its own length.
double clipLimit(const QString &scene)
{
    if (scene == QLatin1String("put-away"))
        return 60;
    if (scene == QLatin1String("icon-size") || scene == QLatin1String("desktops"))
        return 120;
    return 300;
}

} // namespace

Task<void> DemoRecorder::run(QStringList arguments)
{
    const std::optional<QString> only = option(arguments, QStringLiteral("--only"));
    const QString scene = option(arguments, QStringLiteral("--scene")).value_or(QString());

    if (m_env.missing) {
        if (const std::optional<std::pair<QString, QString>> missing = m_env.missing()) {
            m_env.alert(missing->first, missing->second);
            m_env.quit();
            co_return;
        }
    }
    if (scene == QLatin1String("desktops") && m_env.desktop->desktopCount().value_or(0) < 3) {
        m_env.alert(QStringLiteral("This clip needs three Desktops."),
                    QStringLiteral("Give the window manager at least three desktops, then run the recording again."));
        m_env.quit();
        co_return;
    }
    const QList<platform::ScreenInfo> screens = m_env.screens();
    const QSize screen = screens.isEmpty() ? QSize()
                                           : QSize(qRound(screens.first().frame.width()), qRound(screens.first().frame.height()));
    StageFolder::prepare(m_env.stageFolder, screen * m_env.scale);

    QStringList appearances{QStringLiteral("dark")};
    if (scene != QLatin1String("icon-size") && scene != QLatin1String("desktops"))
        appearances << QStringLiteral("light");
    if (only)
        appearances.removeIf([&](const QString &name) { return name != *only; });

    for (const QString &name : std::as_const(appearances)) {
        const bool dark = name == QLatin1String("dark");
        m_takeLog.begin(name);
        m_takeLog.progress(QStringLiteral("setting the stage"));
        if (scene == QLatin1String("put-away"))
            co_await setPutAwayStage(dark);
        else if (scene == QLatin1String("icon-size"))
            co_await setIconSizeStage(dark);
        else if (scene == QLatin1String("desktops"))
            co_await setDesktopsStage(dark);
        else
            co_await setStage(dark);
        m_takeLog.progress(QStringLiteral("starting the recording"));
        const bool ok = co_await startRecording();
        if (!ok) {
            m_takeLog.note(QStringLiteral("The recording didn't start."));
            saveLog();
            shareTake();
            continue;
        }
        m_takeLog.progress(QStringLiteral("recording"));

        // The clip runs as a task of its own, with its pauses in a scope of their own, so that it can be
        // given up where it stands when its time runs out.
        Task<void> clip;
        if (scene == QLatin1String("put-away"))
            clip = performPutAway();
        else if (scene == QLatin1String("icon-size"))
            clip = performIconSize();
        else if (scene == QLatin1String("desktops"))
            clip = performDesktops();
        else
            clip = perform();
        bool overran = false;
        struct Race {
            DemoRecorder &r;
            Task<void> &clip;
            double limit;
            bool &overran;
            bool await_ready() { return false; }
            bool await_suspend(std::coroutine_handle<> h)
            {
                DemoRecorder *recorder = &r;
                clip.start([recorder, h] {
                    if (!recorder->m_clipWaiter)
                        return;
                    recorder->m_clipWaiter = {};
                    // Resumed on a later turn, once the clip has left its completion.
                    QTimer::singleShot(0, recorder, [h] { h.resume(); });
                });
                if (clip.isDone())
                    return false;
                r.m_clipWaiter = h;
                auto *timer = new QTimer(&r);
                timer->setSingleShot(true);
                QObject::connect(timer, &QTimer::timeout, &r, [this, h, timer] {
                    timer->deleteLater();
                    if (!r.m_clipWaiter)
                        return;
                    r.m_clipWaiter = {};
                    overran = true;
                    h.resume();
                });
                timer->start(int(limit * 1000));
                return true;
            }
            void await_resume() {}
        };
        co_await Race{*this, clip, clipLimit(scene), overran};
        if (overran) {
            // Given up: its pending pauses go with their scope, its held keys and buttons are let go.
            clip.reset();
            m_script.abandon();
            m_env.input->releaseAll();
            m_takeLog.note(QStringLiteral("the clip ran past its time limit and was ended"));
        }
        m_takeLog.progress(QStringLiteral("stopping"));
        co_await stopRecording();
        saveLog();
        shareTake();
        m_takeLog.progress(QStringLiteral("done"));
        co_await clearStage();
    }
    restoreDesktop();
    m_env.quit();
}

} // namespace demo
