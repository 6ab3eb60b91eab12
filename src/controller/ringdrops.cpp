/*
 * Turns files held over or dropped on the open ring into an operation, a notice and an action.
 * Each hover first records the dragged files, which may reload the ring or fold chips, and only
 * then looks up the target under the selection. A drop looks the target up afresh instead of
 * reusing the hover's answer, then performs it with the drop services. Promised files get a
 * handler that can run after the ring has closed.
 */
#include "controller/ringdrops.h"

#include "controller/ringactions.h"
#include "controller/ringcore.h"
#include "ring/filepaths.h"
#include "ring/ringitems.h"
#include "ring/ringapp.h"
#include "ringview/ringview.h"

// All four are kept as references. actionGroups in particular must be a std::function that lives
// on in the caller; a lambda converted in the call would be a temporary and leave a dangling
// reference.
RingDrops::RingDrops(RingCore &core, RingActions &ring, const DropTarget::Services &services,
                     const std::function<QList<RingApp>(const QList<QUrl> &files, bool dark)> &actionGroups)
    : m_core(core), m_ring(ring), m_services(services), m_actionGroups(actionGroups)
{
}

// Slot and chip come from the current selection, not from the pointer, so the selection must be up
// to date before this is asked. Only the middle is tested against the pointer.
std::optional<DropTarget> RingDrops::dropTarget() const
{
    const std::optional<RingSelection> &selection = m_core.state().selecting.selection;
    return DropTargets::underSelection(m_core.state().filling.apps, m_core.chips(),
                                       selection ? std::optional(selection->app) : std::nullopt,
                                       selection ? selection->chip : std::nullopt, m_core.isInMiddle());
}

Qt::DropAction RingDrops::dropOperation(const QList<QUrl> &urls)
{
    QList<QUrl> files;
    for (const QUrl &url : urls)
        if (url.isLocalFile())
            files << url;
    // Must come before dropTarget(): it can change the slots and chips the target is looked up in.
    draggedChanged(files);
    const std::optional<DropTarget> under = dropTarget();
    const std::optional<DropTarget> target = DropTargets::forURLs(under, files, DropTargets::isReceived);
    auto &notice = m_notice;
    const DropTargets::Notice next = DropTargets::hoverNotice(target, under, RingItems::all(), [](const QString &path) {
        return FilePaths::displayName(path);
    });
    if (next.show) {
        m_core.setNotice(next.show);
        notice = next.show;
    } else if (notice && m_core.state().shown.notice == notice) {
        // Cleared only while the ring still shows the notice set by the hover, so one put up by
        // something else, such as the notice after adding to the ring, stays.
        m_core.setNotice(std::nullopt);
        notice.reset();
    }
    return target ? target->operation() : Qt::IgnoreAction;
}

bool RingDrops::drop(const QList<QUrl> &urls)
{
    const qsizetype count = urls.size();
    m_core.note([count] { return QStringLiteral("dropped %1 file(s)").arg(count); });
    const std::optional<DropTarget> target = DropTargets::forURLs(dropTarget(), urls, DropTargets::isReceived);
    if (!target)
        return false;
    // The ring stays open here and is reloaded after the items were added, so that the new filling
    // can include them.
    if (target->kind == DropTarget::Kind::addToRing) {
        target->perform(urls, m_services);
        m_core.setNotice(DropTargets::capNotice(urls.size()));
        m_ring.reload(std::nullopt, std::nullopt);
        return true;
    }
    // The target was copied out of the lookup, so it stays valid although closing may change the
    // ring's state.
    m_ring.close();
    target->perform(urls, m_services);
    return true;
}

// The placeholders serve only to find the target; the handler later performs it on the files that
// arrived. With no target the ring stays open; otherwise it closes for every kind of target,
// adding to the ring included.
std::optional<std::function<void(const QList<QUrl> &)>> RingDrops::promisedDrop(const QList<QUrl> &placeholders)
{
    const qsizetype count = placeholders.size();
    m_core.note([count] { return QStringLiteral("dropped %1 promised file(s)").arg(count); });
    const std::optional<DropTarget> target = DropTargets::forURLs(dropTarget(), placeholders, DropTargets::isReceived);
    if (!target)
        return std::nullopt;
    m_ring.close();
    // The files arrive later; the drop services are the inputs' own copy, kept with the handler.
    return RingView::ReceivedHandler([target = *target, services = m_services](const QList<QUrl> &files) {
        target.perform(files, services);
    });
}

void RingDrops::draggedChanged(const QList<QUrl> &files)
{
    const auto &s = m_core.state();
    if (s.mode == RingMode::hidden || std::holds_alternative<Busy::FileDragOut>(s.interaction) || files == s.filling.dragged)
        return;
    // The drop-action groups the files offer, in ring order.
    const auto groups = [this](const QList<QUrl> &dragged) {
        // Just the group of each slot is kept for the comparison, so the dark flag can be fixed.
        QList<DropActionGroup> list;
        for (const RingApp &slot : m_actionGroups(dragged, true))
            if (const std::optional<DropActionGroup> group = slot.actionGroup())
                list << *group;
        return list;
    };
    // Compared before the next line overwrites the old files, since s refers to the live record.
    // Going from no files to files that offer a group changes the list and reloads the ring.
    const bool groupsChange = groups(files) != groups(s.filling.dragged);
    m_core.filling().dragged = files;
    if (groupsChange) {
        m_ring.reload(std::nullopt, std::nullopt);
        return;
    }
    // The same groups remain, but an expanded group's chips were made for the previous files;
    // folding lets the next fan-out ask again.
    if (const std::optional<int> e = s.selecting.expandedApp; e && *e < s.filling.apps.size() && s.filling.apps.at(*e).actionGroup())
        m_core.foldChips();
}
