#pragma once

#include <QStringList>

// The two roles that run the event loop as the program itself: the ring process and the windows copy. Each
// returns the process's exit status.
namespace Roles {

// One per session: a second start hands its arguments (an ondrel://ring address) to the running ring
// process over the session bus and ends with 0.
int runRingProcess(const QStringList &arguments);
int runWindowsCopy(const QStringList &arguments);

} // namespace Roles
