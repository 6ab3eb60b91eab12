#pragma once

#include "platform/processexits.h"

#include <QSet>

namespace platform {

// Process ends the test announces with end(); watched processes are recorded.
class FakeProcessExits final : public ProcessExits {
public:
    QSet<qint32> watched;

    bool watch(qint32 pid) override
    {
        watched.insert(pid);
        return true;
    }
    void end(qint32 pid)
    {
        if (watched.remove(pid))
            emit ended(pid);
    }
};

} // namespace platform
