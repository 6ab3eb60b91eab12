// The tick: Selection::next decides from the state record what the pointer does; this carries it out.
#include "controller/reach.h"
#include "controller/ringcontroller.h"
#include "controller/selection.h"
#include "ringview/ringview.h"

#include <algorithm>

// Carries out one step from Selection::next; the step is computed before anything is changed, so
// its decision rests on the record as the previous tick left it.
void RingController::tick()
{
    auto &s = m_core.record();
    const Seconds t = m_core.now();
    const geo::Point m = m_core.mouseLocation();
    const Selection::Step step = Selection::next(s, m, t, m_core.chipsOnScreen());

    using Kind = Selection::Step::Kind;
    if (step.kind == Kind::paused)
        return;
    // The share of appearTime passed since openedAt: a quarter of it gives 0.25, and a late tick
    // is clamped to 1.
    if (s.shown.progress < 1)
        m_core.setProgress(std::clamp((t - s.opening.openedAt) / appearTime, 0.0, 1.0));
    m_core.view().advanceAnimations();
    s.motion = step.motion;
    // A step that releases the hold never has the kind held, so the hold is gone before a branch
    // below selects.
    if (step.releasesHold) {
        s.selecting.heldAt.reset();
        m_core.setKeyFan(std::nullopt);
    }
    switch (step.kind) {
    case Kind::paused:
    case Kind::naming:
    case Kind::held:
        return;
    case Kind::pressing:
        m_presses.trackDrag();
        return;
    case Kind::searching:
        m_keyboard.searchMoved(m);
        return;
    case Kind::chip:
        m_core.select(RingSelection::window(step.slot, *step.chip));
        return;
    case Kind::aimSlot:
        m_core.select(RingSelection::slot(step.slot));
        return;
    case Kind::aimNothing:
        m_core.clearSelection();
        return;
    case Kind::fanOut:
        if (const std::optional<QList<WindowChip>> fan = m_fans.chips(step.slot); fan && !fan->isEmpty()) {
            // Only a change of slot expands, so a pointer resting in the icon band does not fan
            // out the same chips at every tick.
            if (s.selecting.expandedApp != step.slot)
                m_fans.expand(step.slot, *fan);
            // Written after the step's motion was stored, or that would overwrite it. Later ticks
            // test aiming from this point in the band.
            const geo::Point p = m_core.viewPoint(m);
            s.motion.aimOrigin = p;
            const std::optional<int> k = m_core.chipAt(p, Reach::of(s.mode));
            m_core.select(k ? RingSelection::window(step.slot, *k) : RingSelection::slot(step.slot));
            return;
        }
        // A slot without chips is treated as a plain slot, which also folds another slot's chips.
        [[fallthrough]];
    case Kind::slot:
        if (s.selecting.expandedApp)
            m_core.foldChips();
        m_core.select(RingSelection::slot(step.slot));
        return;
    case Kind::nothing:
        if (s.selecting.expandedApp)
            m_core.foldChips();
        m_core.clearSelection();
        return;
    }
}
