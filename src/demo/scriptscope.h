#pragma once

#include "demo/democlock.h"
#include "demo/task.h"

class QObject;

namespace demo {

// What the script running now waits on: its pauses and its work away from the main thread, owned by one
// scope so that a clip given up when its time runs out leaves nothing pending that could resume it.
class ScriptScope final {
public:
    // The scopes are children of `owner`.
    ScriptScope(DemoClock &clock, QObject *owner);

    // Returns after `seconds` of the clock; at once for none or a number that is not finite.
    Task<void> wait(double seconds);
    // The scope that owns the script's pending waits now.
    QObject *scope() const { return m_scope; }
    // Drops every pending wait of the script with its scope; later waits go into a new one.
    void abandon();

private:
    DemoClock &m_clock;
    QObject *m_owner;
    QObject *m_scope;
};

} // namespace demo
