#pragma once

#include "geo/point.h"

#include <QString>
#include <QtGlobal>

namespace platform {

// Pointer and keyboard input made by the program, delivered as if a person had used the mouse and the
// keyboard (the scripted demos drive the ring and the Settings window with it). Points are in event
// coordinates: the origin at the top-left corner of the primary screen, y growing downwards, as the window
// system's own input events carry them.
class SyntheticInput {
public:
    enum class Button { left, right, middle };

    virtual ~SyntheticInput() = default;
    // Whether input can be posted at all (a display that takes synthetic input).
    virtual bool isAvailable() = 0;
    // Moves the pointer to `point`; apps see the motion. False when nothing could be posted.
    virtual bool move(geo::Point point) = 0;
    // Moves the pointer to `point`, then presses or releases the button there. False when nothing could be
    // posted.
    virtual bool button(Button button, bool down, geo::Point point) = 0;
    // Presses or releases the key of a stored (virtual) key code with exactly the modifiers of `flags`
    // (the event flags: shift 0x20000, control 0x40000, option 0x80000, command 0x100000) held: modifier
    // keys that the flags name and nobody holds are pressed for the key and let go after its release.
    // False when the key has no place on this keyboard or nothing could be posted.
    virtual bool key(int virtualKeyCode, bool down, quint32 flags) = 0;
    // Types one character (a grapheme cluster: each of its code points in turn) with no modifier held,
    // whatever the keyboard map holds. False when nothing could be posted.
    virtual bool type(const QString &grapheme) = 0;
    // Lets go of every key and button that this object holds down, and undoes any change it made to the
    // keyboard map.
    virtual void releaseAll() = 0;
};

} // namespace platform
