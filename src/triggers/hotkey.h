#pragma once

#include "platform/hotkeys.h"

#include <QtGlobal>

#include <functional>
#include <memory>

// One system-wide key combination as two callbacks: one when it goes down and one when it comes up,
// wherever the keyboard focus is. A held key calls onPress once; its release calls onRelease once.
// Destroying the object gives the combination back; no callback comes after that.
class HotKey final {
public:
    // Holds the combination (a virtual key code and a stored modifier mask, as a Shortcut has them); null
    // when it cannot be held: another program or this process holds it already, the key does not exist
    // here, or the values are out of range (negative or past 32 bits). `refusal`, when given, receives why
    // not: a key code out of range has no key here.
    static std::unique_ptr<HotKey> create(qint64 keyCode, qint64 modifiers, platform::HotKeyRefusal *refusal = nullptr);
    ~HotKey();

    // Set by the owner after creation; called on the main thread with the key event's time (the display's
    // clock, in milliseconds; 0 when not known).
    std::function<void(quint32 time)> onPress;
    std::function<void(quint32 time)> onRelease;

    // Between a delivered press and the next release.
    bool isDown() const { return m_down; }

private:
    explicit HotKey(std::unique_ptr<platform::HotKeyGrab> grab);
    void pressed(quint32 time);
    void released(quint32 time);

    std::unique_ptr<platform::HotKeyGrab> m_grab;
    bool m_down = false;
};
