#pragma once

#include <QtGlobal>

#include <functional>
#include <memory>
#include <optional>

namespace platform {

// Watches the user's keys and buttons everywhere without taking anything from anyone: every key and button
// keeps reaching the program it was meant for. Destroying the object stops the watching.
class InputTap {
public:
    virtual ~InputTap() = default;
    // Called on the main thread for every key press and release: the display's keycode (see KeyboardMap)
    // and the event's time. A held key's automatic repeats are not reported.
    std::function<void(quint8 keycode, bool pressed, quint32 time)> onKey;
    // Called on the main thread for every mouse button press and release, wheel steps included: the
    // display's button number and the event's time.
    std::function<void(int button, bool pressed, quint32 time)> onButton;
    // Whether another program holds the whole keyboard now (a password prompt or a screen lock does), so
    // that keys typed now are not meant for shortcuts. False when it cannot be told.
    virtual bool keyboardHeldElsewhere() = 0;
};

// One mouse button held for this process everywhere: its presses and releases reach us and no other program
// sees them, whatever modifiers are down; the other buttons pass. Destroying the object gives it back.
class ButtonGrab {
public:
    virtual ~ButtonGrab() = default;
    // Called on the main thread with the event's time. A release can come without a press (the button was
    // already down when the grab began).
    std::function<void(quint32 time)> onPressed;
    std::function<void(quint32 time)> onReleased;
};

class InputTaps {
public:
    virtual ~InputTaps() = default;
    // A new tap; null when input cannot be watched here (no display, or the display cannot report input
    // to an observer).
    virtual std::unique_ptr<InputTap> tap() = 0;
    // Holds the mouse button with the system's button number (2 middle, 3 back, 4 forward); null when the
    // number has no button here or another program holds that button already.
    virtual std::unique_ptr<ButtonGrab> grabButton(int button) = 0;
};

// The display's button for the system's button number: middle 2 → 2, back 3 → 8, forward 4 → 9; none for
// any other number.
std::optional<int> displayButton(int systemButton);

} // namespace platform
