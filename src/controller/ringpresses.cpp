/*
 * Carries a press from button down to release through the core's interaction state; this object
 * keeps no state of its own. pressed() either acts at once or stores a Busy::Pressing, trackDrag()
 * turns that into an icon drag or a file drag once the pointer has moved far enough, and
 * released() commits the selection or applies the drop. A search under way travels inside the
 * press, and endPress() puts it back. A file drag takes the search along instead, and
 * fileDragMoved() then decides when the ring closes.
 */
#include "controller/ringpresses.h"

#include "controller/ringactions.h"
#include "controller/ringcore.h"
#include "controller/ringfans.h"

RingPresses::RingPresses(RingCore &core, RingActions &ring, RingFans &fans, const IconDrags::Stores &stores,
                         const std::optional<std::function<void(const QUrl &)>> &startFileDrag)
    : m_core(core), m_ring(ring), m_fans(fans), m_stores(stores), m_startFileDrag(startFileDrag)
{
}

void RingPresses::pressed()
{
    const auto &s = m_core.state();
    if (s.mode == RingMode::hidden)
        return;
    const std::optional<RingSelection> selection = s.selecting.selection;
    // While holding, or with nothing selected, there is no drag to wait for: the press commits or
    // closes right away.
    if (s.mode == RingMode::holding || !selection) {
        if (selection)
            m_ring.commit(*selection);
        else
            m_ring.close();
        return;
    }
    const AppSet set = m_stores.appSet();
    const QList<RingApp> &apps = s.filling.apps;
    bool record = false;
    if (selection->chip) {
        record = IconDrags::canDragMember(apps, selection->app, *selection->chip, set, m_core.chipsOnArc(), m_core.memberChipCount())
            || IconDrags::draggableFile(apps, selection->app, m_core.chips(), *selection->chip);
    } else {
        record = IconDrags::canPressSlot(apps, selection->app, set);
    }
    // What cannot be dragged commits on the way down; only a possible drag has to wait for the
    // release to be told from a click.
    if (!record) {
        m_ring.commit(*selection);
        return;
    }
    // A press made in a search keeps it for after the press.
    std::optional<Busy::Search> search;
    // Copied out before the assignment below, which replaces the interaction this pointer leads
    // into.
    if (const Busy::Search *current = s.search())
        search = *current;
    m_core.interaction() = Busy::Pressing{selection->app, selection->chip, m_core.mouseLocation(), false, std::move(search)};
}

void RingPresses::endPress(const Busy::Pressing &press)
{
    // A search the press was made in goes on.
    m_core.interaction() = press.search ? Interaction(*press.search) : Interaction(Busy::Idle{});
}

void RingPresses::released()
{
    const auto &s = m_core.state();
    if (!s.pressing())
        return;
    // A copy, because endPress() replaces the interaction while the slot and chip are still needed
    // further down.
    const Busy::Pressing press = *s.pressing();
    endPress(press);
    const std::optional<IconDrag> drag = s.shown.iconDrag;
    if (!drag) {
        // No drag means the pointer stayed within the click slop. What was pressed is selected
        // again, so the commit goes to it even if the selection has moved since. `s` is the live
        // state: the checks below see what select() left behind.
        m_core.select(press.chip ? RingSelection::window(press.slot, *press.chip) : RingSelection::slot(press.slot));
        if (s.mode == RingMode::hidden)
            return;
        if (s.selecting.selection)
            m_ring.commit(*s.selecting.selection);
        else
            m_ring.close();
        return;
    }
    m_core.setIconDrag(std::nullopt);
    const QList<RingApp> apps = s.filling.apps;
    IconDrags::Plan plan;
    bool member = false;
    // The source picks the plan: a slot's own icon, a chip of the overflow slot, or a member of
    // another slot's fan-out. Only the last asks applyDrop() to clear the notice even when the
    // plan is empty.
    if (!drag->fromArc) {
        plan = IconDrags::dropSlot(apps, s.filling.overflow, press.slot, *drag, m_stores.appSet());
    } else if (press.slot < apps.size() && apps.at(press.slot).moreCount()) {
        plan = IconDrags::dropFromOverflow(apps, s.filling.overflow, *drag);
    } else {
        member = true;
        plan = IconDrags::dropMember(apps, press.slot, m_core.chips(), *drag);
    }
    applyDrop(plan, member);
}

void RingPresses::applyDrop(const IconDrags::Plan &plan, bool clearNotice)
{
    if (clearNotice)
        m_core.setNotice(std::nullopt);
    if (plan.empty())
        return;
    // The stores are written first, so that the reload finds the new order in them.
    const bool switched = IconDrags::apply(plan, m_stores);
    if (plan.reload)
        m_ring.reload(plan.selecting, plan.member);
    if (plan.refanOverflow) {
        // Read after the reload, which may have moved the overflow slot to another index.
        const auto &apps = m_core.state().filling.apps;
        for (int i = 0; i < apps.size(); ++i)
            if (apps.at(i).moreCount()) {
                m_fans.refan(i);
                break;
            }
    }
    m_core.setNotice(switched ? std::optional(IconDrags::adoptNotice()) : std::nullopt);
}

void RingPresses::trackDrag()
{
    const auto &s = m_core.state();
    if (!s.pressing())
        return;
    const Busy::Pressing press = *s.pressing();
    const QList<RingApp> &apps = s.filling.apps;
    // The ring can have become shorter during the press; without this check the lookups by slot
    // below would run past the end.
    if (press.slot >= apps.size()) {
        endPress(press);
        return;
    }
    const geo::Point p = m_core.mouseLocation();
    if (!s.shown.iconDrag) {
        // The slop counts only until an icon is lifted. After that, coming back to the starting
        // point does not turn the drag into a click again.
        if (p.distance(press.at) <= IconDrags::clickSlop)
            return;
        // A slot's drag folds the open fan-out, while a chip's drag keeps it, as the chip is
        // looked up in it.
        if (!press.chip && s.selecting.expandedApp)
            m_core.foldChips();
        if (press.chip)
            if (const std::optional<QUrl> file = IconDrags::draggableFile(apps, press.slot, m_core.chips(), *press.chip)) {
                startFileDragOut(*file);
                return;
            }
        m_core.clearSelection();
    }
    const geo::Point point = m_core.viewPoint(p);
    IconDrags::View geometry;
    geometry.layout = s.shown.layout;
    geometry.center = s.shown.ringCenter;
    geometry.expandedApp = s.selecting.expandedApp;
    geometry.chipsOnArc = m_core.chipsOnArc();
    geometry.memberChipCount = m_core.memberChipCount();
    geometry.chipAt = [this](geo::Point at, double reach) { return m_core.chipAt(at, reach); };
    geometry.arcInsertion = [this](geo::Point at) { return m_core.arcInsertion(at); };
    const AppSet set = m_stores.appSet();
    IconDrags::Track track;
    if (!press.chip)
        track = IconDrags::trackSlot(apps, press.slot, point, geometry);
    else if (apps.at(press.slot).moreCount())
        track = IconDrags::trackOverflow(apps, s.filling.overflow, press.slot, *press.chip, point, geometry, set);
    else
        track = IconDrags::trackMember(apps, press.slot, *press.chip, point, geometry, set);
    // Nothing is left to drag, so the press ends here and the lifted icon and its notice go with
    // it; the later release then finds no press.
    if (!track.drag) {
        endPress(press);
        m_core.setIconDrag(std::nullopt);
        m_core.setNotice(std::nullopt);
        return;
    }
    // Folding comes before expanding, so that one tick can change from one fan-out to another.
    if (track.collapse && s.selecting.expandedApp)
        m_core.foldChips();
    // A fan-out with no chips available, or an empty one, is not opened.
    if (track.expand)
        if (const std::optional<QList<WindowChip>> fan = m_fans.chips(*track.expand); fan && !fan->isEmpty())
            m_fans.expand(*track.expand, *fan);
    // Looked up afresh because `press` is a copy: setting the flag there would be lost.
    if (auto *still = std::get_if<Busy::Pressing>(&m_core.interaction()))
        still->dragging = true;
    m_core.setIconDrag(track.drag);
    m_core.showSelectedSlot(track.selectedApp);
    m_core.setNotice(track.notice);
}

void RingPresses::startFileDragOut(const QUrl &file)
{
    const auto &s = m_core.state();
    const Busy::Pressing *pressing = s.pressing();
    std::optional<Busy::Search> search = pressing ? pressing->search : std::nullopt;
    // The chips' bounds are taken before they are folded, since the pointer is still over that
    // area. The negative inset widens them: chips from 100 to 200 count as 76 to 224.
    m_core.interaction() = Busy::FileDragOut{m_core.chipsBounds().insetBy(-24, -24), std::move(search)};
    if (s.selecting.expandedApp)
        m_core.foldChips();
    m_core.clearSelection();
    m_core.note("dragging a file out");
    if (m_startFileDrag)
        (*m_startFileDrag)(file);
    else
        m_core.beginFileDrag(file);
}

void RingPresses::fileDragMoved(geo::Point screenPoint)
{
    const auto &s = m_core.state();
    if (s.mode == RingMode::hidden)
        return;
    const geo::Point v = m_core.viewPoint(screenPoint);
    const double d = v.distance(s.shown.ringCenter);
    const auto *drag = std::get_if<Busy::FileDragOut>(&s.interaction);
    const bool inside = (!m_core.chips().isEmpty() && m_core.chipsBounds().insetBy(-24, -24).contains(v))
        || (drag && drag->arc.contains(v));
    // With an outer radius of 200 the ring closes beyond 240 from its centre, unless the pointer
    // is near the chips on show or within the area kept when the drag began.
    if (d > s.shown.layout.outerRadius() + 40 && !inside)
        m_ring.close();
}
