/*
 * Carries a signal's number from the handler into the event loop through a non-blocking pipe.
 * install() makes the pipe before the object, because the constructor's notifier needs the read
 * end, and sets the handlers last. The destructor takes this down in reverse, and drain() turns
 * the waiting bytes into received().
 */
#include "platform/terminationsignals.h"

#include "platform/logging.h"

#include <QSocketNotifier>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace platform {

namespace {

// The pipe's two ends; written only by the handler, read only on the main thread.
int g_pipe[2] = {-1, -1};

void onSignal(int number)
{
    const int saved = errno;
    const unsigned char byte = static_cast<unsigned char>(number);
    [[maybe_unused]] const ssize_t written = ::write(g_pipe[1], &byte, 1);
    errno = saved;
}

} // namespace

std::unique_ptr<TerminationSignals> TerminationSignals::install()
{
    if (g_pipe[0] >= 0)
        return nullptr; // one per process
    // drain() reads until the pipe is empty and must then return to the event loop, and the
    // handler must not block on a full pipe.
    if (::pipe2(g_pipe, O_CLOEXEC | O_NONBLOCK) != 0) {
        qCWarning(lcPlatform) << "no pipe for the termination signals:" << strerror(errno);
        g_pipe[0] = g_pipe[1] = -1;
        return nullptr;
    }
    std::unique_ptr<TerminationSignals> installed(new TerminationSignals);
    struct sigaction action = {};
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (const int number : {SIGTERM, SIGINT}) {
        if (::sigaction(number, &action, nullptr) != 0)
            qCWarning(lcPlatform) << "could not take signal" << number << strerror(errno);
    }
    return installed;
}

TerminationSignals::TerminationSignals()
{
    m_notifier = new QSocketNotifier(g_pipe[0], QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &TerminationSignals::drain);
}

TerminationSignals::~TerminationSignals()
{
    // The default actions come back first, so that a later signal does not write to a closed
    // descriptor.
    struct sigaction action = {};
    action.sa_handler = SIG_DFL;
    sigemptyset(&action.sa_mask);
    ::sigaction(SIGTERM, &action, nullptr);
    ::sigaction(SIGINT, &action, nullptr);
    delete m_notifier;
    ::close(g_pipe[0]);
    ::close(g_pipe[1]);
    g_pipe[0] = g_pipe[1] = -1;
}

void TerminationSignals::drain()
{
    unsigned char byte = 0;
    // One wake-up may cover several bytes: SIGINT followed by SIGTERM emits received(2), then
    // received(15).
    while (::read(g_pipe[0], &byte, 1) == 1)
        emit received(int(byte));
}

} // namespace platform
