#pragma once

#include "platform/hotkeys.h"

#include <QList>
#include <QPair>
#include <QSet>

namespace platform {

// Hot keys in memory: a test says which combinations other programs hold, sees which ones this process
// holds, and presses them.
class FakeHotKeys final : public HotKeys {
public:
    class Grab;

    HotKeyResult grab(int virtualKeyCode, quint32 storedModifiers) override;

    // Whether this process holds the combination now.
    bool isHeld(int virtualKeyCode, quint32 storedModifiers) const;
    // Presses or releases a held combination; false when nobody holds it.
    bool press(int virtualKeyCode, quint32 storedModifiers, quint32 time = 0);
    bool release(int virtualKeyCode, quint32 storedModifiers, quint32 time = 0);

    // Combinations that other programs hold (virtual key code, stored mask).
    QSet<QPair<int, quint32>> takenElsewhere;
    // Virtual key codes that have no key.
    QSet<int> missingKeys;
    // Every grab asked for, in order, successful or not.
    QList<QPair<int, quint32>> requests;

private:
    Grab *find(int virtualKeyCode, quint32 storedModifiers) const;
    QList<Grab *> m_held;
};

class FakeHotKeys::Grab final : public HotKeyGrab {
public:
    Grab(FakeHotKeys &owner, int code, quint32 mask) : m_owner(owner), virtualKeyCode(code), storedModifiers(mask)
    {
    }
    ~Grab() override { m_owner.m_held.removeAll(this); }

    FakeHotKeys &m_owner;
    const int virtualKeyCode;
    const quint32 storedModifiers;
};

} // namespace platform
