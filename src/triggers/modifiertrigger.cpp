#include "triggers/modifiertrigger.h"

#include <QCoreApplication>
#include <QTimer>

#include <chrono>

using platform::ModifierFlags;

namespace {

ModifierFlags relevant(ModifierFlags flags)
{
    return platform::relevantModifiers(quint32(flags.toInt()));
}

void scheduleOnMainThread(double seconds, std::function<void()> action)
{
    const auto delay = std::chrono::milliseconds(qRound64(seconds * 1000));
    QTimer::singleShot(delay, Qt::PreciseTimer, QCoreApplication::instance(), std::move(action));
}

} // namespace

ModifierTrigger::ModifierTrigger(ModifierFlags required, Schedule schedule, Allowed allowed)
    : m_required(relevant(required)), m_schedule(schedule ? std::move(schedule) : Schedule(scheduleOnMainThread)),
      m_allowed(std::move(allowed)), m_self(std::make_shared<ModifierTrigger *>(this))
{
}

ModifierTrigger::~ModifierTrigger()
{
    const bool wasDown = m_state == State::down;
    m_self.reset();
    if (wasDown && onUp)
        onUp(0);
}

void ModifierTrigger::modifiersChanged(ModifierFlags raw, quint32 time)
{
    const ModifierFlags flags = relevant(raw);
    m_held = flags;
    switch (m_state) {
    case State::idle:
        // An empty required set would arm at every release of all modifiers; it never arms.
        if (!m_required || flags != m_required || (m_allowed && !m_allowed()))
            return;
        m_holds += 1;
        m_armedGeneration = m_holds;
        m_armedAt = time;
        m_state = State::arming;
        m_schedule(holdDelay, [weak = std::weak_ptr(m_self), generation = m_holds] {
            if (const auto self = weak.lock())
                (*self)->holdTimerFired(generation);
        });
        return;
    case State::arming:
        if (flags == m_required)
            return;
        if (flags & ~m_required) {
            m_state = State::spoiled;
            return;
        }
        // A required modifier was let go before the delay: a tap.
        m_state = flags ? State::spoiled : State::idle;
        tap(time);
        return;
    case State::down:
        if ((flags & m_required) == m_required)
            return;
        m_state = flags ? State::spoiled : State::idle;
        call(onUp, time);
        return;
    case State::spoiled:
        if (!flags)
            m_state = State::idle;
        return;
    }
}

void ModifierTrigger::otherInput()
{
    switch (m_state) {
    case State::idle:
        if (m_held)
            m_state = State::spoiled;
        return;
    case State::arming:
        m_state = State::spoiled;
        return;
    case State::down:
    case State::spoiled:
        return;
    }
}

void ModifierTrigger::holdTimerFired(int generation)
{
    // A timer of an earlier arming (released and pressed again within the delay) must not end this one.
    if (m_state != State::arming || generation != m_armedGeneration)
        return;
    m_state = State::down;
    // Down when the hold was long enough, whenever the timer got to run.
    call(onDown, m_armedAt ? m_armedAt + quint32(qRound(holdDelay * 1000)) : 0);
}

void ModifierTrigger::tap(quint32 releasedAt)
{
    const std::weak_ptr<ModifierTrigger *> weak = m_self;
    call(onDown, m_armedAt);
    if (weak.expired())
        return;
    call(onUp, releasedAt);
}

void ModifierTrigger::call(const std::function<void(quint32)> &callback, quint32 time)
{
    // A copy: the callback may destroy the trigger, and with it the closure that is running.
    if (const auto copy = callback)
        copy(time);
}
