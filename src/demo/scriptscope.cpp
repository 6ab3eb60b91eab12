/*
 * Runs a script's timed pauses against a shared clock and cancels them together by deleting the
 * QObject they are tied to.
 */
#include "demo/scriptscope.h"

#include <QObject>

#include <cmath>

namespace demo {

ScriptScope::ScriptScope(DemoClock &clock, QObject *owner) : m_clock(clock), m_owner(owner), m_scope(new QObject(owner))
{
}

Task<void> ScriptScope::wait(double seconds)
{
    if (std::isfinite(seconds) && seconds > 0)
        co_await Pause{m_clock, m_scope, seconds};
}

void ScriptScope::abandon()
{
    delete m_scope;
    m_scope = new QObject(m_owner);
}

} // namespace demo
