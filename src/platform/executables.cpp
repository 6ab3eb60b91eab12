#include "platform/executables.h"

#include "platform/logging.h"
#include "platform/rawnames.h"

#include <QFileInfo>

#include <vector>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace platform {

namespace {

// The folder of the running program, read from the kernel's link (it holds before Qt starts).
QString programFolder()
{
    return QFileInfo(QFile::symLinkTarget(QStringLiteral("/proc/self/exe"))).absolutePath();
}

// The child a signal to this process is passed on to (set once, before the handlers).
volatile sig_atomic_t standIn = 0;

void passOn(int signal)
{
    if (standIn > 0)
        ::kill(pid_t(standIn), signal);
}

constexpr int passedOn[] = {SIGTERM, SIGINT, SIGHUP, SIGQUIT};

} // namespace

QString roleExecutable(const QString &name)
{
    const QString folder = programFolder();
    const QString beside = folder + QLatin1Char('/') + name;
    if (QFileInfo(beside).isExecutable())
        return beside;
    const QString libexec = QFileInfo(folder + QStringLiteral("/../libexec/ondrel/") + name).absoluteFilePath();
    if (QFileInfo(libexec).isExecutable())
        return libexec;
    return beside;
}

int replaceProcess(const QString &program, char **argv)
{
    const QByteArray path = QFile::encodeName(program);
    argv[0] = const_cast<char *>(path.constData());
    ::execv(path.constData(), argv);
    std::fprintf(stderr, "ondrel: cannot start %s: %s\n", path.constData(), std::strerror(errno));
    return 1;
}

int runInPlace(const QString &program, char **argv)
{
    const QByteArray path = QFile::encodeName(program);
    argv[0] = const_cast<char *>(path.constData());
    const pid_t parent = ::getpid();
    // The signals wait until the child is known, so that none is lost between the fork and the handlers.
    sigset_t held, before;
    ::sigemptyset(&held);
    for (const int signal : passedOn)
        ::sigaddset(&held, signal);
    ::sigprocmask(SIG_BLOCK, &held, &before);
    const pid_t child = ::fork();
    if (child == 0) {
        ::sigprocmask(SIG_SETMASK, &before, nullptr);
        if (::prctl(PR_SET_PDEATHSIG, SIGTERM) != 0 || ::getppid() != parent)
            ::_exit(1);
        ::execv(path.constData(), argv);
        std::fprintf(stderr, "ondrel: cannot start %s: %s\n", path.constData(), std::strerror(errno));
        ::_exit(1);
    }
    if (child < 0) {
        std::fprintf(stderr, "ondrel: cannot start %s: %s\n", path.constData(), std::strerror(errno));
        ::sigprocmask(SIG_SETMASK, &before, nullptr);
        return 1;
    }
    standIn = child;
    struct sigaction relay {};
    relay.sa_handler = passOn;
    ::sigemptyset(&relay.sa_mask);
    relay.sa_flags = SA_RESTART;
    for (const int signal : passedOn)
        ::sigaction(signal, &relay, nullptr);
    ::sigprocmask(SIG_SETMASK, &before, nullptr);
    int status = 0;
    while (::waitpid(child, &status, 0) < 0) {
        if (errno != EINTR) {
            std::fprintf(stderr, "ondrel: lost %s: %s\n", path.constData(), std::strerror(errno));
            return 1;
        }
    }
    if (WIFSIGNALED(status)) {
        const int signal = WTERMSIG(status);
        ::signal(signal, SIG_DFL);
        ::raise(signal);
        return 128 + signal;
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : 1;
}

void restartSelf(const QStringList &arguments)
{
    std::vector<QByteArray> storage;
    for (const QString &argument : arguments)
        storage.push_back(rawnames::bytes(argument));
    std::vector<char *> argv;
    for (QByteArray &argument : storage)
        argv.push_back(argument.data());
    argv.push_back(nullptr);
    // The kernel's link names the running program even when its file was replaced or moved since.
    ::execv("/proc/self/exe", argv.data());
    qCWarning(lcPlatform) << "cannot start this program again:" << std::strerror(errno);
}

} // namespace platform
