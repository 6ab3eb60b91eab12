#pragma once

#include "demo/task.h"

#include <QObject>

#include <coroutine>

namespace demo {

// Runs a clip as a task of its own against a time limit, so that a clip that hangs (a window that never
// comes, a lookup that never answers) is given up where it stands instead of holding up the run.
class ClipDeadline final : public QObject {
    Q_OBJECT
public:
    explicit ClipDeadline(QObject *parent = nullptr);

    // Starts `clip` and returns when it ends or after `seconds`, whichever comes first: true when the time
    // ran out first (the clip is then still where it stands; its owner destroys it). Keep `clip` until then.
    Task<bool> run(Task<void> &clip, double seconds);

private:
    struct Race;
    std::coroutine_handle<> m_waiter; // the run, waiting for its clip or the time limit
};

} // namespace demo
