/*
 * Runs a QProcess from start() to a single finish(), with QProcess signals and two single-shot
 * timers as the only drivers in between. The timer and stop paths only set a flag and send a
 * signal; the ending is worked out later, when QProcess reports the exit, from those flags. Output
 * collects in m_pending and m_errors and is drained one last time before finished() goes out.
 * Settings are read in start(), so they must be made before it. The two free functions cover
 * programs that are tied to this process without a ChildProcess, and programs that are not tied to
 * it.
 */
#include "platform/childprocess.h"

#include "platform/logging.h"

#include <QEventLoop>
#include <QProcess>
#include <QTimer>

#include <algorithm>
#include <functional>
#include <utility>

#include <csignal>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <unistd.h>

namespace platform {

namespace {

// What a child of ours asks for between fork and exec, where only async-signal-safe calls may run:
// `deathSignal` when this process (the thread that started it) ends, and the memory limit. A parent that died
// before the request was made would never send the signal, so that case ends the child here; so does a
// request the system refuses.
std::function<void()> leash(int deathSignal, std::optional<quint64> memoryLimit)
{
    // Taken before the fork, so the child can compare it with getppid(): a different parent means
    // this process has already gone.
    const pid_t parent = ::getpid();
    rlimit data{};
    if (memoryLimit) {
        // Never above a limit this process was given already: raising the hard limit is refused.
        rlimit inherited{};
        ::getrlimit(RLIMIT_DATA, &inherited);
        // Soft and hard limit are set alike, so the program cannot raise its own soft limit again.
        // Asked for 4 GiB under an inherited hard limit of 2 GiB, the child gets 2 GiB.
        data.rlim_cur = data.rlim_max = std::min(rlim_t(*memoryLimit), inherited.rlim_max);
    }
    // Everything is captured by value and worked out beforehand, because the function runs in the
    // forked child after leash() has returned.
    return [parent, deathSignal, limited = memoryLimit.has_value(), data] {
        // The signal is requested first and the parent compared second. In the other order, a
        // parent dying between the two steps would go unnoticed.
        if (::prctl(PR_SET_PDEATHSIG, deathSignal) != 0 || ::getppid() != parent)
            ::_exit(127);
        if (limited && ::setrlimit(RLIMIT_DATA, &data) != 0)
            ::_exit(127);
    };
}

} // namespace

QString ChildProcess::Result::describe() const
{
    switch (ending) {
    case Ending::exited: return QStringLiteral("exit status %1").arg(exitCode);
    // For a crash QProcess hands over the signal number as the exit code, so a segmentation fault
    // reads "crashed (signal 11)".
    case Ending::crashed: return QStringLiteral("crashed (signal %1)").arg(exitCode);
    case Ending::stopped: return QStringLiteral("stopped");
    case Ending::timedOut: return QStringLiteral("stopped at its time limit");
    case Ending::failedToStart: return QStringLiteral("did not start: %1").arg(error);
    }
    return {};
}

ChildProcess::ChildProcess(QString program, QStringList arguments, std::optional<std::chrono::milliseconds> limit,
                           QObject *parent)
    : QObject(parent), m_program(std::move(program)), m_arguments(std::move(arguments)), m_limit(limit)
{
}

ChildProcess::~ChildProcess()
{
    if (!isRunning())
        return;
    // Nobody hears of this end: the owner is going.
    m_process->disconnect(this);
    // Blocks for up to 2 s after SIGTERM and up to 2 s more after SIGKILL, so destroying a running
    // child can take about 4 s.
    m_process->terminate();
    if (!m_process->waitForFinished(int(graceAfterTerminate.count()))) {
        m_process->kill();
        m_process->waitForFinished(int(graceAfterTerminate.count()));
    }
}

bool ChildProcess::isRunning() const
{
    // A process still in the Starting state counts as running, so stop() and the destructor act on
    // it too.
    return m_process && m_process->state() != QProcess::NotRunning;
}

void ChildProcess::start()
{
    // m_process is never reset, so an object runs one child in its life; a later start() does
    // nothing, even after the end.
    if (m_process)
        return;
    m_process = new QProcess(this);
    m_process->setProgram(m_program);
    m_process->setArguments(m_arguments);
    m_process->setStandardInputFile(QProcess::nullDevice());
    // SIGTERM, not SIGKILL: a drop child or an editor still removes the output it was writing.
    m_process->setChildProcessModifier(leash(SIGTERM, m_memoryLimit));
    if (m_output == Output::forwarded) {
        m_process->setProcessChannelMode(QProcess::ForwardedChannels);
    } else {
        m_process->setProcessChannelMode(QProcess::SeparateChannels);
        connect(m_process, &QProcess::readyReadStandardOutput, this, [this] { readLines(false); });
        connect(m_process, &QProcess::readyReadStandardError, this,
                [this] { m_errors.append(m_process->readAllStandardError()); });
    }
    // Both timers exist before the process starts, since finish() stops them without a null check
    // and a failed start can reach it from within QProcess::start().
    m_killTimer = new QTimer(this);
    m_killTimer->setSingleShot(true);
    m_killTimer->setInterval(graceAfterTerminate);
    connect(m_killTimer, &QTimer::timeout, this, [this] {
        if (isRunning()) {
            qCWarning(lcPlatform) << "child" << m_program << "did not end on SIGTERM; killing it";
            m_process->kill();
        }
    });
    m_limitTimer = new QTimer(this);
    m_limitTimer->setSingleShot(true);
    connect(m_limitTimer, &QTimer::timeout, this, [this] {
        if (!isRunning())
            return;
        // Set before terminate() so that the finished handler sees it. Calling terminate() rather
        // than stop() leaves m_stopAsked untouched.
        m_timedOut = true;
        qCWarning(lcPlatform) << "child" << m_program << "ran past its limit; ending it";
        terminate();
    });
    connect(m_process, &QProcess::started, this, [this] { emit started(m_process->processId()); });
    connect(m_process, &QProcess::errorOccurred, this, [this](QProcess::ProcessError error) {
        // QProcess emits no finished() after FailedToStart, so the end is reported here; a crash
        // also emits finished() and is left to that handler.
        if (error == QProcess::FailedToStart) {
            m_result.error = m_process->errorString();
            qCWarning(lcPlatform) << "child" << m_program << "did not start:" << m_result.error;
            finish(Result::Ending::failedToStart);
        }
    });
    connect(m_process, &QProcess::finished, this, [this](int code, QProcess::ExitStatus status) {
        m_result.exitCode = code;
        // The flags outrank the exit status: a child that answers stop() by exiting with 0 is
        // reported as stopped, and the time limit wins when both flags are set.
        if (m_timedOut)
            finish(Result::Ending::timedOut);
        else if (m_stopAsked)
            finish(Result::Ending::stopped);
        else
            finish(status == QProcess::NormalExit ? Result::Ending::exited : Result::Ending::crashed);
    });
    if (m_limit)
        m_limitTimer->start(*m_limit);
    m_process->start();
}

ChildProcess::Result ChildProcess::run()
{
    QEventLoop loop;
    connect(this, &ChildProcess::finished, &loop, &QEventLoop::quit);
    start();
    // If start() already led to finish(), the quit() came before exec() and had no effect;
    // entering the loop then would wait forever.
    if (!m_done)
        loop.exec();
    return m_result;
}

void ChildProcess::stop()
{
    if (!isRunning())
        return;
    // Set only for a running child, so one that had already ended keeps its own ending.
    m_stopAsked = true;
    terminate();
}

// A repeated call sends SIGTERM again but does not extend a running grace period: with stop() at 0
// s and the limit at 1.5 s, the kill still comes at 2 s.
void ChildProcess::terminate()
{
    m_process->terminate();
    // SIGTERM may be ignored or take too long: the kill follows after the grace period.
    if (!m_killTimer->isActive())
        m_killTimer->start();
}

void ChildProcess::readLines(bool atEnd)
{
    // With "ab" pending and "c\nd\ne" read, the loop emits "abc" and "d", from ends at 6, and "e"
    // stays for the next read. Decoding whole lines keeps a UTF-8 character that was split between
    // two reads intact.
    m_pending += m_process->readAllStandardOutput();
    qsizetype from = 0;
    for (qsizetype end = m_pending.indexOf('\n'); end >= 0; end = m_pending.indexOf('\n', from)) {
        const QByteArray line = m_pending.sliced(from, end - from);
        from = end + 1;
        emit lineRead(QString::fromUtf8(line));
    }
    m_pending.remove(0, from);
    if (atEnd && !m_pending.isEmpty()) {
        const QByteArray last = std::exchange(m_pending, {});
        emit lineRead(QString::fromUtf8(last));
    }
}

void ChildProcess::finish(Result::Ending ending)
{
    if (m_done)
        return;
    // Set before anything is emitted, so a slot that leads back here cannot cause a second
    // finished().
    m_done = true;
    m_limitTimer->stop();
    m_killTimer->stop();
    m_result.ending = ending;
    if (ending != Result::Ending::failedToStart && m_output == Output::read) {
        // Output that arrived with the exit is drained first, so the last lineRead() precedes
        // finished().
        readLines(true);
        m_errors.append(m_process->readAllStandardError());
        m_result.errorTail = m_errors.lines();
    }
    emit finished(m_result);
}

void endWithThisProcess(QProcess &process, std::optional<quint64> memoryLimit)
{
    // SIGKILL cannot be caught or ignored, so these programs get no chance to clean up. This
    // replaces a modifier set on the process earlier.
    process.setChildProcessModifier(leash(SIGKILL, memoryLimit));
}

std::optional<qint64> startDetached(const QString &program, const QStringList &arguments)
{
    qint64 pid = 0;
    // No leash is installed here, which is what lets the program outlive this process.
    if (!QProcess::startDetached(program, arguments, QString(), &pid)) {
        qCWarning(lcPlatform) << "could not start" << program;
        return std::nullopt;
    }
    return pid;
}

} // namespace platform
