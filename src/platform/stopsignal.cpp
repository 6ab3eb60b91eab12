/*
 * Turns SIGTERM into an ordinary function call by way of a pipe. watch() makes the pipe, starts a
 * detached thread that blocks reading it, and only then installs the handler, whose single byte
 * wakes the thread to run the callback. kill() and endNow() stand apart from that path and share
 * no state with it.
 */
#include "platform/stopsignal.h"

#include "platform/logging.h"

#include <cerrno>
#include <csignal>
#include <cstring>
#include <system_error>
#include <thread>

#include <fcntl.h>
#include <unistd.h>

namespace platform::stopsignal {

namespace {

int g_pipe[2] = {-1, -1};

void onSignal(int)
{
    // write() may change errno, and the code this handler interrupted may be about to read its own
    // value.
    const int saved = errno;
    const char byte = 1;
    [[maybe_unused]] const ssize_t written = ::write(g_pipe[1], &byte, 1);
    errno = saved;
}

} // namespace

bool watch(std::function<void()> onStop)
{
    // A read end that is already set means an earlier call got its pipe, so a second callback is
    // refused.
    if (g_pipe[0] >= 0)
        return false;
    if (::pipe2(g_pipe, O_CLOEXEC) != 0) {
        qCWarning(lcPlatform) << "no pipe for the stop signal:" << std::strerror(errno);
        g_pipe[0] = g_pipe[1] = -1;
        return false;
    }
    try {
        std::thread([stop = std::move(onStop)] {
            char byte = 0;
            for (;;) {
                const ssize_t got = ::read(g_pipe[0], &byte, 1);
                if (got == 1)
                    break;
                if (got < 0 && errno == EINTR)
                    continue;
                return; // the pipe is gone: nothing will arrive
            }
            stop();
        }).detach();
    } catch (const std::system_error &error) {
        qCWarning(lcPlatform) << "no thread for the stop signal:" << error.what();
        return false;
    }
    // Installed last, so that a signal arriving right away finds the pipe open and its reader
    // started.
    struct sigaction action = {};
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    if (::sigaction(SIGTERM, &action, nullptr) != 0) {
        qCWarning(lcPlatform) << "could not take SIGTERM:" << std::strerror(errno);
        return false;
    }
    return true;
}

void kill(qint64 pid)
{
    // For the system call, 0 or a negative number would address a process group or more, not one
    // process.
    if (pid > 0 && ::kill(pid_t(pid), SIGKILL) != 0)
        qCWarning(lcPlatform) << "could not kill" << pid << ":" << std::strerror(errno);
}

void endNow(int status)
{
    ::_exit(status);
}

} // namespace platform::stopsignal
