#pragma once

#include <QtGlobal>

#include <functional>

// For a process that works without an event loop (the drop-action child): SIGTERM runs `onStop` on a
// thread of its own, not inside the signal handler, while the main thread goes on with its work. The handler
// only writes a byte into a pipe; the thread waits on the pipe. The signal mask is left alone, so the
// programs this process starts receive their signals as usual. One per process.
namespace platform::stopsignal {

// Installs the handler and starts the thread; false (logged) when the pipe or the thread cannot be made,
// and SIGTERM then keeps its default action.
bool watch(std::function<void()> onStop);

// Kills the process at once (SIGKILL); for a child of ours that must not outlive a stop.
void kill(qint64 pid);
// Ends this process at once with the status, without running exit handlers or flushing anything.
[[noreturn]] void endNow(int status);

} // namespace platform::stopsignal
