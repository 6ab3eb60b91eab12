#pragma once

#include <QObject>

namespace platform {

// Tells when processes end, so the ring can drop an app that quit while it is open.
class ProcessExits : public QObject {
    Q_OBJECT

public:
    ~ProcessExits() override = default;
    // Watches the process until it ends; watching a process twice changes nothing. False when it cannot be
    // watched (it has ended already, or the system offers no way).
    virtual bool watch(qint32 pid) = 0;

signals:
    // A watched process ended; sent once, on the main thread.
    void ended(qint32 pid);
};

} // namespace platform
