#pragma once

#include "platform/processexits.h"

#include <QHash>

class QSocketNotifier;

namespace platform {

// Process ends from a pidfd per process (pidfd_open): the descriptor becomes readable when the process
// exits, which a socket notifier reports in the event loop. A process identifier reused later is another
// process and another descriptor.
class PidfdProcessExits final : public ProcessExits {
    Q_OBJECT

public:
    ~PidfdProcessExits() override;
    bool watch(qint32 pid) override;

private:
    void exited(qint32 pid);

    QHash<qint32, QSocketNotifier *> m_watched;
};

} // namespace platform
