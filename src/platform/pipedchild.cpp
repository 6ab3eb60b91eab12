/*
 * Starts a program with a pipe as its standard input, feeds it and collects its exit status. The
 * order is start(), any number of write() calls, then finish(), which the destructor calls if the
 * owner did not. m_pid says whether a child still has to be waited for and m_fd whether its input
 * is open; finish() resets both, so the object can start another child afterwards.
 */
#include "platform/pipedchild.h"

#include "platform/logging.h"

#include <QFile>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char **environ;

namespace platform {

namespace {

QString systemError(int code)
{
    return QString::fromLocal8Bit(std::strerror(code));
}

} // namespace

PipedChild::~PipedChild()
{
    if (started())
        finish();
}

std::optional<QString> PipedChild::start(const QString &program, const QStringList &arguments)
{
    if (started())
        return QStringLiteral("already started");
    // A child that stops reading must fail our write, not end this process.
    std::signal(SIGPIPE, SIG_IGN);

    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) != 0) {
        m_error = systemError(errno);
        qCWarning(lcPlatform) << "no pipe for" << program << m_error;
        return m_error;
    }
    const QByteArray file = QFile::encodeName(program);
    std::vector<QByteArray> storage;
    storage.push_back(file);
    for (const QString &a : arguments)
        storage.push_back(a.toLocal8Bit());
    // Pointers are taken only once storage has stopped growing, and storage must live until the
    // spawn call returns because argv points into it.
    std::vector<char *> argv;
    for (QByteArray &a : storage)
        argv.push_back(a.data());
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The read end becomes the child's standard input (dup2 clears its close-on-exec); the write end, opened
    // close-on-exec, never reaches the child.
    posix_spawn_file_actions_adddup2(&actions, fds[0], STDIN_FILENO);
    pid_t pid = -1;
    const int failed = program.contains(QLatin1Char('/'))
        ? posix_spawn(&pid, file.constData(), &actions, nullptr, argv.data(), environ)
        : posix_spawnp(&pid, file.constData(), &actions, nullptr, argv.data(), environ);
    // This process must not keep the read end: while any copy is open, a write after the child's
    // death would fill the pipe and block instead of failing.
    posix_spawn_file_actions_destroy(&actions);
    ::close(fds[0]);
    if (failed != 0) {
        ::close(fds[1]);
        // The spawn functions return the error number themselves, so errno is not consulted.
        m_error = systemError(failed);
        qCWarning(lcPlatform) << program << "did not start:" << m_error;
        return m_error;
    }
    m_pid = pid;
    m_fd = fds[1];
    return std::nullopt;
}

bool PipedChild::write(const char *data, qsizetype size)
{
    if (m_fd < 0) {
        m_error = QStringLiteral("the child's input is closed");
        return false;
    }
    while (size > 0) {
        // A pipe may take only part of the data: if 65536 of 100000 bytes go in, the loop goes on
        // with the remaining 34464. A signal that interrupts before anything is written just leads
        // to another try.
        const ssize_t n = ::write(m_fd, data, size_t(size));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            m_error = systemError(errno);
            qCWarning(lcPlatform) << "write to child" << m_pid << "failed:" << m_error;
            return false;
        }
        data += n;
        size -= n;
    }
    return true;
}

std::optional<int> PipedChild::finish()
{
    // The pipe has to be closed before the wait: a child that reads until the end of its input
    // would otherwise never exit, and both sides would wait for ever.
    if (m_fd >= 0) {
        ::close(m_fd);
        m_fd = -1;
    }
    if (!started())
        return std::nullopt;
    int status = 0;
    pid_t waited;
    do
        waited = ::waitpid(pid_t(m_pid), &status, 0);
    while (waited < 0 && errno == EINTR);
    // The child is no longer ours to wait for, so a second finish() returns none at once and does
    // not wait on a number the system may have reused.
    m_pid = -1;
    if (waited < 0) {
        m_error = systemError(errno);
        return std::nullopt;
    }
    if (WIFEXITED(status))
        return WEXITSTATUS(status);
    if (WIFSIGNALED(status))
        m_error = QStringLiteral("ended by signal %1").arg(WTERMSIG(status));
    return std::nullopt;
}

} // namespace platform
