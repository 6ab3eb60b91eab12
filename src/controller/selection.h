#pragma once

#include "controller/controllerstate.h"
#include "geo/point.h"
#include "geo/rect.h"
#include "ringview/ringlayout.h"

#include <QList>

#include <functional>
#include <optional>

// What one tick of the open ring does with the pointer, decided from the state record alone: a pure function,
// so that the precedence of what holds the pointer is one table. The controller's tick only carries the
// step out.
namespace Selection {

inline constexpr double holdRadius = 4; // the pointer moves this far before a held selection yields

// The chips on screen, as the view laid them out: the chip under a view point with a tolerance (the view's
// hit test), their frames (asked only while aiming is tested), and whether a view point lies within their fan
// on the arc: its direction from the ring's centre within the arc's (as far as the end chips are hit), and no
// farther out than the chips (false for a column; asked only for a fan of drop actions).
struct Chips {
    std::function<std::optional<int>(geo::Point viewPoint, double reach)> at;
    std::function<QList<geo::Rect>()> frames;
    std::function<bool(geo::Point viewPoint)> withinFan;
};

struct Step {
    enum class Kind {
        paused,      // a menu is up: nothing moves, not even the fade-in
        naming,      // a name is typed: the ring animates, the selection stays
        pressing,    // a press on the sticky ring: the icon drag follows the pointer
        held,        // the selection is held until the pointer moves away
        searching,   // a search: the pointer picks among its results
        chip,        // select chip `chip` of the expanded slot `slot`
        aimSlot,     // on the way to the expanded slot's chips: select the slot, the chips stay
        aimNothing,  // on the way to the chips from beyond the ring: nothing selected, the chips stay
        fanOut,      // in the icon band of `slot`: fan it out when it has chips, else as `slot`
        slot,        // fold the chips and select `slot`
        nothing,     // fold the chips; nothing selected
    };
    Kind kind = Kind::nothing;
    int slot = 0;
    std::optional<int> chip;
    // The pointer's movement after this tick (changed only from `chip` on).
    ControllerState::Motion motion;
    // A held selection yields to the pointer: the hold and the keyboard fan-out are let go.
    bool releasesHold = false;
    bool operator==(const Step &) const = default;
};

// The step for the pointer at screen point `pointer` at time `now`. `chips` are the ones on screen (only
// read while a slot is expanded).
Step next(const ControllerState &state, geo::Point pointer, Seconds now, const Chips &chips);

} // namespace Selection
