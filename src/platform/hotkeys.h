#pragma once

#include <QtGlobal>

#include <functional>
#include <memory>

namespace platform {

// One key combination held for this process system-wide: its presses and releases reach us wherever the
// keyboard focus is, and no other program sees them. Destroying the object gives the combination back.
class HotKeyGrab {
public:
    virtual ~HotKeyGrab() = default;
    // Called on the main thread with the event's time (the display's clock, in milliseconds). A held key
    // repeats its press; the release comes once. A key let go while another program held the keyboard (the
    // release went there) is noticed soon after and released with the time 0: the time is not known.
    std::function<void(quint32 time)> onPressed;
    std::function<void(quint32 time)> onReleased;
};

// Why a combination could not be held.
enum class HotKeyRefusal {
    taken,       // another program, or this process already, holds the combination
    noSuchKey,   // the key code has no key on the current keyboard
    unavailable, // no display to hold keys on
};

struct HotKeyResult {
    std::unique_ptr<HotKeyGrab> grab;        // set when the combination is held
    HotKeyRefusal refusal = HotKeyRefusal::unavailable; // why not, when it is not
    explicit operator bool() const { return grab != nullptr; }
};

// System-wide key combinations.
class HotKeys {
public:
    virtual ~HotKeys() = default;
    // Holds the stored (virtual) key code with the stored modifier mask, whatever lock keys (Caps Lock,
    // Num Lock) are on. Fails with the refusal when the combination cannot be held; then nothing is held.
    virtual HotKeyResult grab(int virtualKeyCode, quint32 storedModifiers) = 0;
};

} // namespace platform
