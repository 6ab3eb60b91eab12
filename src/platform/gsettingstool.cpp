/*
 * Reads and writes desktop settings by running the gsettings program, either waiting for it or in
 * the background. hasSchema(), get(), set() and reset() go through run(), which blocks the caller
 * and turns each kind of failure into an empty result. fetch() instead lets a process and a timer
 * run on the event loop, and a shared Pending makes sure that whichever end comes first answers.
 * Its calling thread therefore needs a running event loop.
 */
#include "platform/gsettingstool.h"

#include "platform/logging.h"

#include <QProcess>
#include <QStandardPaths>
#include <QTimer>

#include <memory>
#include <csignal>
#include <utility>

#include <sys/prctl.h>

namespace platform {

namespace {

// The tool ends with us: a call still waiting on a hung settings service when this process ends is not
// left behind.
void endsWithUs()
{
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);
}

// A name with a slash is taken as it stands. Another is searched for once, at construction, and an
// empty result is what run() and fetch() take as "not installed".
QString resolve(const QString &program)
{
    if (program.contains(u'/'))
        return program;
    return QStandardPaths::findExecutable(program);
}

} // namespace

GSettingsTool::GSettingsTool(QString program, int timeLimitMs) : m_program(resolve(program)), m_timeLimitMs(timeLimitMs)
{
}

std::optional<QString> GSettingsTool::run(const QStringList &arguments)
{
    if (m_program.isEmpty()) {
        qCWarning(lcPlatform) << "gsettings is not installed";
        return std::nullopt;
    }
    QProcess process;
    process.setProgram(m_program);
    process.setArguments(arguments);
    process.setStandardInputFile(QProcess::nullDevice());
    process.setChildProcessModifier(endsWithUs);
    process.start();
    if (!process.waitForStarted(m_timeLimitMs)) {
        qCWarning(lcPlatform) << "gsettings did not start:" << process.errorString();
        return std::nullopt;
    }
    // Starting and finishing each have the full limit, so with the default 2000 ms a call can
    // block for about 4 seconds, plus up to one more after a kill.
    if (!process.waitForFinished(m_timeLimitMs)) {
        qCWarning(lcPlatform) << "gsettings" << arguments << "ran past its time limit";
        process.kill();
        // Lets the killed child be collected before the QProcess is destroyed.
        process.waitForFinished(1000);
        return std::nullopt;
    }
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
        // A missing schema or key, or a refused value: the normal "not here" answer, not worth a warning.
        qCDebug(lcPlatform) << "gsettings" << arguments << "failed:" << process.readAllStandardError().trimmed();
        return std::nullopt;
    }
    return QString::fromUtf8(process.readAllStandardOutput());
}

bool GSettingsTool::hasSchema(const QString &schema)
{
    const std::optional<QString> list = run({QStringLiteral("list-schemas")});
    if (!list)
        return false;
    // Whole lines are compared, so "org.gnome.shell" is not found in
    // "org.gnome.shell.keybindings".
    for (QStringView line : QStringView(*list).split(u'\n'))
        if (line.trimmed() == schema)
            return true;
    return false;
}

std::optional<QString> GSettingsTool::get(const QString &schema, const QString &key)
{
    const std::optional<QString> value = run({QStringLiteral("get"), schema, key});
    if (!value)
        return std::nullopt;
    return value->trimmed();
}

bool GSettingsTool::set(const QString &schema, const QString &key, const QString &value)
{
    return run({QStringLiteral("set"), schema, key, value}).has_value();
}

bool GSettingsTool::reset(const QString &schema, const QString &key)
{
    return run({QStringLiteral("reset"), schema, key}).has_value();
}

void GSettingsTool::fetch(const QString &schema, const QString &key, std::function<void(std::optional<QString>)> done)
{
    // One call of `done`, whichever of the ends comes first: finished, failed to start, or out of time.
    struct Pending {
        std::function<void(std::optional<QString>)> done;
        void finish(std::optional<QString> value)
        {
            // The callback is taken out before it is called, so a second finish(), even one made
            // from within it, does nothing.
            if (auto d = std::exchange(done, nullptr))
                d(std::move(value));
        }
    };
    auto pending = std::make_shared<Pending>(Pending{std::move(done)});
    if (m_program.isEmpty()) {
        // Answers through the event loop, so `done` does not run before fetch() has returned.
        QTimer::singleShot(0, [pending] { pending->finish(std::nullopt); });
        return;
    }
    auto *process = new QProcess;
    // The timer is the process's child and is deleted with it, so no timeout arrives after the
    // end.
    auto *limit = new QTimer(process);
    limit->setSingleShot(true);
    QObject::connect(limit, &QTimer::timeout, process, [process, pending] {
        qCWarning(lcPlatform) << "gsettings ran past its time limit";
        pending->finish(std::nullopt);
        // The kill leads to the finished handler, whose own finish() then does nothing but which
        // still deletes the process.
        process->kill();
    });
    QObject::connect(process, &QProcess::errorOccurred, process, [process, pending](QProcess::ProcessError error) {
        // Only a failed start is handled here, because no finished signal follows it. After the
        // other errors the process is left to the finished handler or the time limit.
        if (error == QProcess::FailedToStart) {
            qCWarning(lcPlatform) << "gsettings did not start:" << process->errorString();
            pending->finish(std::nullopt);
            process->deleteLater();
        }
    });
    QObject::connect(process, &QProcess::finished, process, [process, pending](int code, QProcess::ExitStatus status) {
        if (status == QProcess::NormalExit && code == 0)
            pending->finish(QString::fromUtf8(process->readAllStandardOutput()).trimmed());
        else
            pending->finish(std::nullopt);
        process->deleteLater();
    });
    process->setProgram(m_program);
    process->setArguments({QStringLiteral("get"), schema, key});
    process->setStandardInputFile(QProcess::nullDevice());
    process->setChildProcessModifier(endsWithUs);
    limit->start(m_timeLimitMs);
    process->start();
}

} // namespace platform
