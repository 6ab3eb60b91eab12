/*
 * Keeps one descriptor and one notifier per watched process, keyed by its identifier. watch()
 * opens them, and exited() takes them down and reports the end once.
 */
#include "platform/pidfdprocessexits.h"

#include "platform/logging.h"

#include <QSocketNotifier>

#include <cerrno>
#include <cstring>
#include <sys/syscall.h>
#include <unistd.h>

namespace platform {

PidfdProcessExits::~PidfdProcessExits()
{
    for (QSocketNotifier *notifier : std::as_const(m_watched)) {
        ::close(int(notifier->socket()));
        delete notifier;
    }
}

bool PidfdProcessExits::watch(qint32 pid)
{
    if (pid <= 0)
        return false;
    // A second request shares the existing watch, so ended() is still emitted once for it.
    if (m_watched.contains(pid))
        return true;
    const long fd = ::syscall(SYS_pidfd_open, pid, 0);
    if (fd < 0) {
        qCWarning(lcPlatform) << "cannot watch process" << pid << "for its end:" << std::strerror(errno);
        return false;
    }
    auto *notifier = new QSocketNotifier(qintptr(fd), QSocketNotifier::Read, this);
    connect(notifier, &QSocketNotifier::activated, this, [this, pid] { exited(pid); });
    m_watched.insert(pid, notifier);
    return true;
}

void PidfdProcessExits::exited(qint32 pid)
{
    // Taken out before the signal, so a slot may watch the same number again.
    QSocketNotifier *notifier = m_watched.take(pid);
    if (!notifier)
        return;
    notifier->setEnabled(false);
    ::close(int(notifier->socket()));
    // This runs inside the notifier's own signal, so deleting it directly would destroy the sender
    // during its emission.
    notifier->deleteLater();
    emit ended(pid);
}

} // namespace platform
