#include "platform/childprocess.h"

#include "platform/logging.h"

#include <QEventLoop>
#include <QProcess>
#include <QTimer>

#include <csignal>
#include <sys/prctl.h>
#include <unistd.h>

namespace platform {

ChildProcess::ChildProcess(QString program, QStringList arguments, std::chrono::milliseconds limit, QObject *parent)
    : QObject(parent), m_program(std::move(program)), m_arguments(std::move(arguments)), m_limit(limit)
{
}

ChildProcess::~ChildProcess()
{
    // A child that outlives its owner would run on unsupervised: end it the same way the limit does.
    if (m_process && m_process->state() != QProcess::NotRunning) {
        m_process->terminate();
        if (!m_process->waitForFinished(int(graceAfterTerminate.count()))) {
            m_process->kill();
            m_process->waitForFinished(int(graceAfterTerminate.count()));
        }
    }
}

void ChildProcess::start()
{
    m_process = new QProcess(this);
    m_process->setProgram(m_program);
    m_process->setArguments(m_arguments);
    m_process->setStandardInputFile(QProcess::nullDevice());
    m_limitTimer = new QTimer(this);
    m_limitTimer->setSingleShot(true);
    connect(m_limitTimer, &QTimer::timeout, this, [this] {
        m_timedOut = true;
        qCWarning(lcPlatform) << "child" << m_program << "ran past its limit; ending it";
        m_process->terminate();
        // SIGTERM may be ignored: the kill follows after the grace period.
        QTimer::singleShot(graceAfterTerminate, m_process, [process = m_process] {
            if (process->state() != QProcess::NotRunning)
                process->kill();
        });
    });
    connect(m_process, &QProcess::errorOccurred, this, [this](QProcess::ProcessError error) {
        if (error == QProcess::FailedToStart) {
            qCWarning(lcPlatform) << "child" << m_program << "did not start:" << m_process->errorString();
            finish(Result::Ending::failedToStart);
        }
    });
    connect(m_process, &QProcess::finished, this, [this](int code, QProcess::ExitStatus status) {
        m_result.exitCode = code;
        if (m_timedOut)
            finish(Result::Ending::timedOut);
        else
            finish(status == QProcess::NormalExit ? Result::Ending::exited : Result::Ending::crashed);
    });
    m_limitTimer->start(m_limit);
    m_process->start();
}

ChildProcess::Result ChildProcess::run()
{
    QEventLoop loop;
    connect(this, &ChildProcess::finished, &loop, &QEventLoop::quit);
    start();
    if (!m_done)
        loop.exec();
    return m_result;
}

void ChildProcess::finish(Result::Ending ending)
{
    if (m_done)
        return;
    m_done = true;
    m_limitTimer->stop();
    m_result.ending = ending;
    if (ending != Result::Ending::failedToStart) {
        m_result.standardOutput = m_process->readAllStandardOutput();
        m_result.standardError = m_process->readAllStandardError();
    }
    if (ending == Result::Ending::crashed)
        qCWarning(lcPlatform) << "child" << m_program << "crashed";
    emit finished(m_result);
}

void endWithThisProcess(QProcess &process)
{
    const pid_t parent = ::getpid();
    process.setChildProcessModifier([parent] {
        // Between fork and exec: only async-signal-safe calls. A parent that died before the request was made
        // would never send the signal, so that case ends the child here.
        if (::prctl(PR_SET_PDEATHSIG, SIGKILL) != 0 || ::getppid() != parent)
            ::_exit(127);
    });
}

std::optional<qint64> startDetached(const QString &program, const QStringList &arguments)
{
    qint64 pid = 0;
    if (!QProcess::startDetached(program, arguments, QString(), &pid)) {
        qCWarning(lcPlatform) << "could not start" << program;
        return std::nullopt;
    }
    return pid;
}

} // namespace platform
