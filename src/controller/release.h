#pragma once

#include "controller/controllerstate.h"

#include <optional>

// What a press and a release of the trigger do, from the mode and the times alone.
namespace Release {

inline constexpr Seconds tapLength = 0.28;       // a release sooner than this after opening is a tap
inline constexpr Seconds doubleTapWindow = 0.35; // a press this soon after a tap switches back

enum class OnRelease {
    ignore, // the ring is not held
    sticky, // the left button is down (files are being dragged): the ring stays for the drop
    commit, // carry out the selection
    tap,    // stay open sticky and remember the tap
    close,  // nothing chosen
};

// The release of a held trigger.
OnRelease release(RingMode mode, bool leftButtonDown, bool hasSelection, Seconds sinceOpen);

// A moment of the trigger: when the controller handled it and, when the trigger said so, when its input
// event happened (the display's clock, in milliseconds).
struct Moment {
    Seconds handled = longAgo;
    std::optional<quint32> event;
};
// The seconds from one moment to a later one: by the input events' own times when both have one, since
// their handling may come late on a busy machine; else by the controller's clock. The display's clock
// wraps after 49 days; the difference is taken across the wrap.
Seconds between(const Moment &from, const Moment &to);

enum class OnPress {
    open,     // the ring is hidden
    ignore,   // a repeated press while held
    close,    // any other press on a sticky ring
    closeTap, // a second press soon after a tap: close, then switch back when nothing was selected
};

// The press of the trigger; `sinceTap`: the seconds since the tap that made the ring sticky, none without.
OnPress press(RingMode mode, std::optional<Seconds> sinceTap);

} // namespace Release
