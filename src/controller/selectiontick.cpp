#include "controller/aiming.h"
#include "controller/reach.h"
#include "controller/ringcontroller.h"
#include "ringview/ringpanel.h"
#include "ringview/ringview.h"

#include <algorithm>

// The tick, in this order: menus pause everything; the ring fades in and the view animates; naming, a
// press, a held selection and a search each take the pointer first; then the expanded slot's chips and
// the aiming cone; then the ring itself; else nothing is selected.
void RingController::tick()
{
    auto &busy = m_s.interaction;
    if (busy.menuOpen)
        return;
    RingView *v = view();
    const Seconds t = now();
    if (v->state().progress < 1) {
        const double progress = std::clamp((t - m_s.opening.openedAt) / appearTime, 0.0, 1.0);
        v->setProgress(progress);
        m_panel->setBlurAlpha(progress);
    }
    v->advanceAnimations();
    if (busy.naming)
        return;
    if (busy.pressing) {
        trackDrag();
        return;
    }
    if (m_s.selecting.heldAt) {
        if (mouseLocation().distance(*m_s.selecting.heldAt) < holdRadius)
            return;
        m_s.selecting.heldAt.reset();
        m_s.selecting.keyFan.reset();
    }
    if (!busy.query.isEmpty()) {
        searchMoved(mouseLocation());
        return;
    }

    const geo::Point m = mouseLocation();
    const geo::Point p = viewPoint(m);
    const RingViewState &s = v->state();
    const double d = p.distance(s.ringCenter);
    const double reach = Reach::of(m_s.mode);

    auto &motion = m_s.motion;
    bool moved = false;
    motion.heading = Aiming::nextHeading(motion.heading, p - motion.lastPoint, &moved);
    if (moved) {
        motion.lastPoint = p;
        motion.lastMovedAt = t;
    }

    if (const std::optional<int> e = m_s.selecting.expandedApp) {
        if (const std::optional<int> k = v->chipIndex(p, reach)) {
            motion.aimOrigin = p;
            select(RingSelection::window(*e, *k));
            return;
        }
        if (!Aiming::settling(*e, p, motion.heading, s.ringCenter, s.layout)
            && Aiming::isAiming(p, motion.aimOrigin, chipFrames(), t, motion.lastMovedAt)) {
            if (d >= s.layout.holeRadius() && d <= s.layout.outerRadius() + reach)
                select(RingSelection::slot(*e));
            else
                select(std::nullopt);
            return;
        }
    }

    if (d <= s.layout.outerRadius() + reach) {
        if (const std::optional<int> a =
                Reach::appSelection(m, ringCenterOnScreen(), s.layout, m_s.mode, m_s.opening.startMouse)) {
            if (d >= s.layout.iconBandRadius()) {
                if (const std::optional<QList<WindowChip>> fan = chips(*a); fan && !fan->isEmpty()) {
                    if (m_s.selecting.expandedApp != a)
                        expand(*a, *fan);
                    motion.aimOrigin = p;
                    const std::optional<int> k = v->chipIndex(p, reach);
                    select(k ? RingSelection::window(*a, *k) : RingSelection::slot(*a));
                    return;
                }
            }
            if (m_s.selecting.expandedApp)
                foldChips();
            select(RingSelection::slot(*a));
            return;
        }
    }

    if (m_s.selecting.expandedApp)
        foldChips();
    clearSelection();
}

void RingController::select(const std::optional<RingSelection> &selection)
{
    if (selection && selection != m_s.selecting.selection) {
        if (m_services.haptic)
            m_services.haptic();
        if (selection->isWindow())
            note("on a window/item");
    }
    m_s.selecting.selection = selection;
    view()->setSelectedApp(selection ? std::optional<int>(selection->app) : std::nullopt);
    view()->setSelectedChip(selection ? selection->chip : std::nullopt);
}

void RingController::clearSelection()
{
    m_s.selecting.selection.reset();
    view()->setSelectedApp(std::nullopt);
    view()->setSelectedChip(std::nullopt);
}

void RingController::foldChips()
{
    m_s.selecting.expandedApp.reset();
    view()->hideChips();
}

QList<geo::Rect> RingController::chipFrames() const
{
    QList<geo::Rect> frames;
    for (const WindowChip &chip : view()->chips())
        frames.append(chip.frame);
    return frames;
}
