// Presses and icon drags on the sticky ring: a click commits, a drag rearranges the ring, and a file of a
// folder's fan-out can be dragged out to other apps.
#include "controller/icondrag.h"
#include "controller/ringcontroller.h"
#include "ring/settings.h"
#include "ringview/ringview.h"

// Decides at once only where no drag can follow. With a held ring or nothing selected it commits
// or closes; on a sticky ring it records a press on something draggable and leaves the outcome to
// trackDrag() and released().
void RingController::pressed()
{
    if (m_s.mode == RingMode::hidden)
        return;
    const std::optional<RingSelection> selection = m_s.selecting.selection;
    if (m_s.mode == RingMode::holding || !selection) {
        if (selection)
            commit(*selection);
        else
            close();
        return;
    }
    const AppSet set = Settings::appSet();
    const QList<RingApp> &apps = m_s.filling.apps;
    bool record = false;
    if (selection->chip) {
        // On an arc, either a member that may be rearranged or a file that may be dragged out
        // delays the commit.
        record = IconDrags::canDragMember(apps, selection->app, *selection->chip, set, view()->chipsOnArc(), view()->memberChipCount())
            || IconDrags::draggableFile(apps, selection->app, view()->chips(), *selection->chip);
    } else {
        record = IconDrags::canPressSlot(apps, selection->app, set);
    }
    if (record)
        m_s.interaction.pressing = ControllerState::Interaction::Press{selection->app, selection->chip, mouseLocation()};
    else
        commit(*selection);
}

// Ends a recorded press as a click or a drop. The view's iconDrag, set by trackDrag(), tells
// which: without it the pointer never went far enough to start a drag.
void RingController::released()
{
    auto &busy = m_s.interaction;
    if (!busy.pressing)
        return;
    const ControllerState::Interaction::Press press = *busy.pressing;
    // Cleared before anything is carried out, so that calls made from here find no press pending.
    busy.pressing.reset();
    const std::optional<IconDrag> drag = view()->state().iconDrag;
    if (!drag) {
        // Selects what was pressed, because the pointer may have drifted onto a neighbour within
        // the click distance. Selecting can hide the ring or leave nothing selected, so both are
        // checked before committing.
        select(press.chip ? RingSelection::window(press.slot, *press.chip) : RingSelection::slot(press.slot));
        if (m_s.mode == RingMode::hidden)
            return;
        if (m_s.selecting.selection)
            commit(*m_s.selecting.selection);
        else
            close();
        return;
    }
    view()->setIconDrag(std::nullopt);
    busy.iconDragging = false;
    const QList<RingApp> apps = m_s.filling.apps;
    IconDrags::Plan plan;
    bool member = false;
    // The drag's origin chooses the plan: an icon from the ring itself, an app from the overflow
    // slot's arc, or a member from another slot's arc.
    if (!drag->fromArc) {
        plan = IconDrags::dropSlot(apps, m_s.filling.overflow, press.slot, *drag, Settings::appSet());
    } else if (press.slot < apps.size() && apps.at(press.slot).moreCount()) {
        plan = IconDrags::dropFromOverflow(apps, m_s.filling.overflow, *drag);
    } else {
        member = true;
        plan = IconDrags::dropMember(apps, press.slot, view()->chips(), *drag);
    }
    applyDrop(plan, member);
}

// The order matters: the stores change first, so that the reload shows the new arrangement, and
// the notice is set last, so that it is what remains. An empty plan changes nothing, though a
// member's drop still clears its notice.
void RingController::applyDrop(const IconDrags::Plan &plan, bool clearNotice)
{
    if (clearNotice)
        view()->setNotice(std::nullopt);
    if (plan.empty())
        return;
    const bool switched = IconDrags::apply(plan, m_interactions.stores);
    if (plan.reload)
        reload(plan.selecting, plan.member);
    // Searched after the reload, when the overflow slot may have another index. Only the first
    // such slot is fanned out again.
    if (plan.refanOverflow)
        for (int i = 0; i < m_s.filling.apps.size(); ++i)
            if (m_s.filling.apps.at(i).moreCount()) {
                refan(i);
                break;
            }
    view()->setNotice(switched ? std::optional(IconDrags::adoptNotice()) : std::nullopt);
}

// Follows the pointer while a press is pending. Until it has moved far enough nothing changes;
// then each move computes the drag afresh and shows it in the view, where released() picks it up.
void RingController::trackDrag()
{
    auto &busy = m_s.interaction;
    if (!busy.pressing)
        return;
    const ControllerState::Interaction::Press press = *busy.pressing;
    const QList<RingApp> &apps = m_s.filling.apps;
    // The list may have become shorter since the press, so a slot past its end drops the press.
    if (press.slot >= apps.size()) {
        busy.pressing.reset();
        return;
    }
    const geo::Point p = mouseLocation();
    RingView *v = view();
    if (!v->state().iconDrag) {
        // Tested only until the drag begins, so carrying the icon back to its start doesn't turn
        // it into a click again.
        if (p.distance(press.at) <= IconDrags::clickSlop)
            return;
        // Only a slot's drag folds the arc here; a chip's drag still needs the arc it came from.
        if (!press.chip && m_s.selecting.expandedApp)
            foldChips();
        if (press.chip)
            if (const std::optional<QUrl> file = IconDrags::draggableFile(apps, press.slot, v->chips(), *press.chip)) {
                // From here the file drag takes over, and no icon drag is set.
                startFileDragOut(*file);
                return;
            }
        clearSelection();
    }
    const geo::Point point = viewPoint(p);
    IconDrags::View geometry;
    geometry.layout = v->state().layout;
    geometry.center = v->state().ringCenter;
    geometry.expandedApp = m_s.selecting.expandedApp;
    geometry.chipsOnArc = v->chipsOnArc();
    geometry.memberChipCount = v->memberChipCount();
    geometry.chipAt = [v](geo::Point at, double reach) { return v->chipIndex(at, reach); };
    geometry.arcInsertion = [v](geo::Point at) { return v->arcInsertion(at); };
    const AppSet set = Settings::appSet();
    IconDrags::Track track;
    if (!press.chip)
        track = IconDrags::trackSlot(apps, press.slot, point, geometry);
    else if (apps.at(press.slot).moreCount())
        track = IconDrags::trackOverflow(apps, m_s.filling.overflow, press.slot, *press.chip, point, geometry, set);
    else
        track = IconDrags::trackMember(apps, press.slot, *press.chip, point, geometry, set);
    // No drag means the gesture is given up. With the press cleared too, letting go of the button
    // later does nothing.
    if (!track.drag) {
        busy.pressing.reset();
        busy.iconDragging = false;
        v->setIconDrag(std::nullopt);
        v->setNotice(std::nullopt);
        return;
    }
    // Folding comes before expanding, so one move can close the old arc and open another. A fan
    // that is missing or empty opens nothing.
    if (track.collapse && m_s.selecting.expandedApp)
        foldChips();
    if (track.expand)
        if (const std::optional<QList<WindowChip>> fan = chips(*track.expand); fan && !fan->isEmpty())
            expand(*track.expand, *fan);
    busy.iconDragging = true;
    v->setIconDrag(track.drag);
    v->setSelectedApp(track.selectedApp);
    v->setNotice(track.notice);
}

// Hands the gesture over to a file drag. The press is cleared, so released() won't commit it.
void RingController::startFileDragOut(const QUrl &file)
{
    m_s.interaction.pressing.reset();
    // Measured before the chips fold, because fileDragMoved() still needs the area of the arc
    // afterwards. The negative inset widens it by 24 on each side.
    m_s.interaction.fileDragArc = view()->chipsBounds().insetBy(-24, -24);
    if (m_s.selecting.expandedApp)
        foldChips();
    clearSelection();
    note("dragging a file out");
    if (startFileDrag)
        startFileDrag(file);
    else
        view()->beginFileDrag(file);
}

// Closes the ring once the file has been carried well away from it. With an outer radius of 200, a
// distance of 240 keeps it open and 241 closes it, unless the pointer is over the present chips or
// the remembered arc.
void RingController::fileDragMoved(geo::Point screenPoint)
{
    if (m_s.mode == RingMode::hidden)
        return;
    const geo::Point v = viewPoint(screenPoint);
    const RingViewState &s = view()->state();
    const double d = v.distance(s.ringCenter);
    const bool inside = (!view()->chips().isEmpty() && view()->chipsBounds().insetBy(-24, -24).contains(v))
        || (m_s.interaction.fileDragArc && m_s.interaction.fileDragArc->contains(v));
    if (d > s.layout.outerRadius() + 40 && !inside)
        close();
}
