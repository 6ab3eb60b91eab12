#include "controller/selection.h"

#include "controller/aiming.h"
#include "controller/reach.h"

namespace Selection {

Step next(const ControllerState &s, geo::Point pointer, Seconds now, const Chips &chips)
{
    using Kind = Step::Kind;
    Step step;
    step.motion = s.motion;
    const auto is = [&](Kind kind) {
        step.kind = kind;
        return step;
    };

    // What the user is busy with comes first, one kind at a time; a search goes on under a press.
    if (s.menuUp())
        return is(Kind::paused);
    if (s.naming())
        return is(Kind::naming);
    if (s.pressing())
        return is(Kind::pressing);
    if (s.selecting.heldAt) {
        if (pointer.distance(*s.selecting.heldAt) < holdRadius)
            return is(Kind::held);
        step.releasesHold = true;
    }
    if (const Busy::Search *search = s.search(); search && !search->query.isEmpty())
        return is(Kind::searching);

    // Then the pointer: the expanded slot's chips and the aiming cone, then the ring itself.
    const auto &shown = s.shown;
    const geo::Point p = pointer - shown.panelOrigin;
    const double d = p.distance(shown.ringCenter);
    const double reach = Reach::of(s.mode);
    auto &motion = step.motion;
    bool moved = false;
    motion.heading = Aiming::nextHeading(motion.heading, p - motion.lastPoint, &moved);
    if (moved) {
        motion.lastPoint = p;
        motion.lastMovedAt = now;
    }

    if (const std::optional<int> e = s.selecting.expandedApp) {
        if (const std::optional<int> k = chips.at ? chips.at(p, reach) : std::nullopt) {
            motion.aimOrigin = p;
            step.slot = *e;
            step.chip = k;
            return is(Kind::chip);
        }
        const auto aimed = [&] {
            step.slot = *e;
            const bool onRing = d >= shown.layout.holeRadius() && d <= shown.layout.outerRadius() + reach;
            return is(onRing ? Kind::aimSlot : Kind::aimNothing);
        };
        if (!Aiming::settling(*e, p, motion.heading, shown.ringCenter, shown.layout)
            && Aiming::isAiming(p, motion.aimOrigin, chips.frames ? chips.frames() : QList<geo::Rect>(), now, motion.lastMovedAt))
            return aimed();
        // The drop-action groups are neighbours at the end of the ring and their wide fans overlap: on its way
        // out to one group's chips the pointer can cross the other group's slot, slowly as it takes aim. While
        // it keeps moving away from the centre within the fan, the fanned-out group stays; stopping, turning
        // back towards the centre or passing the chips gives the ring back its rules.
        const bool group = *e >= 0 && *e < s.filling.apps.size() && s.filling.apps.at(*e).actionGroup();
        if (group && now - motion.lastMovedAt < Aiming::aimWindow && d >= shown.layout.holeRadius()
            && Aiming::movesOutward(p, motion.heading, shown.ringCenter) && chips.withinFan && chips.withinFan(p))
            return aimed();
    }

    if (d <= shown.layout.outerRadius() + reach) {
        if (const std::optional<int> a = Reach::appSelection(pointer, shown.panelOrigin + shown.ringCenter, shown.layout,
                                                             s.mode, s.opening.startMouse)) {
            step.slot = *a;
            return is(d >= shown.layout.iconBandRadius() ? Kind::fanOut : Kind::slot);
        }
    }
    return is(Kind::nothing);
}

} // namespace Selection
