#pragma once

#include "demo/task.h"

#include <QObject>

namespace demo {

// Runs a clip as a task of its own against a time limit, so that a clip that hangs (a window that never
// comes, a lookup that never answers) is given up where it stands instead of holding up the run.
class ClipDeadline final : public QObject {
    Q_OBJECT
public:
    explicit ClipDeadline(QObject *parent = nullptr);

    // Starts `clip` and returns when it ends or after `seconds`, whichever comes first: true when the time
    // ran out first (the clip is then still where it stands; its owner destroys it). Keep `clip` until then.
    // Races on one deadline are independent: nothing of a race outlives it.
    Task<bool> run(Task<void> &clip, double seconds);

private:
    struct Race;
};

} // namespace demo
