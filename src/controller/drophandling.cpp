// Files dropped on the open ring: what the thing under the pointer does with them, the hover feedback, and
// the drop-action groups that follow the dragged files.
#include "controller/droptarget.h"
#include "controller/ringcontroller.h"
#include "ring/filepaths.h"
#include "ring/ringitems.h"
#include "ringview/ringview.h"

#include <QPointer>

std::optional<DropTarget> RingController::dropTarget() const
{
    const std::optional<RingSelection> &selection = m_s.selecting.selection;
    return DropTargets::underSelection(m_s.filling.apps, view()->chips(),
                                       selection ? std::optional(selection->app) : std::nullopt,
                                       selection ? selection->chip : std::nullopt, isInMiddle());
}

Qt::DropAction RingController::dropOperation(const QList<QUrl> &urls)
{
    QList<QUrl> files;
    for (const QUrl &url : urls)
        if (url.isLocalFile())
            files << url;
    // Comes before the target is read, since it may reload the slots or fold the chips that
    // dropTarget looks at.
    draggedChanged(files);
    const std::optional<DropTarget> under = dropTarget();
    // Both values are kept: a folder under the pointer with no target is how hoverNotice
    // recognizes files that already lie there.
    const std::optional<DropTarget> target = DropTargets::forURLs(under, files, DropTargets::isReceived);
    // Remembers the text this hover put up, so that only that text is taken down; a different
    // notice shown since then stays.
    auto &notice = m_s.interaction.dropNotice;
    const DropTargets::Notice next = DropTargets::hoverNotice(target, under, RingItems::all(), [](const QString &path) {
        return FilePaths::displayName(path);
    });
    if (next.show) {
        view()->setNotice(next.show);
        notice = next.show;
    } else if (notice && view()->state().notice == notice) {
        view()->setNotice(std::nullopt);
        notice.reset();
    }
    return target ? target->operation() : Qt::IgnoreAction;
}

bool RingController::drop(const QList<QUrl> &urls)
{
    if (m_services.note) {
        const qsizetype count = urls.size();
        m_services.note([count] { return QStringLiteral("dropped %1 file(s)").arg(count); });
    }
    const std::optional<DropTarget> target = DropTargets::forURLs(dropTarget(), urls, DropTargets::isReceived);
    if (!target)
        return false;
    // New ring items leave the ring open and reload it. For the other kinds the ring closes first,
    // and the target then runs from the local copy, which closing can't change.
    if (target->kind == DropTarget::Kind::addToRing) {
        target->perform(urls, m_interactions.drops);
        view()->setNotice(std::nullopt);
        reload(std::nullopt, std::nullopt);
        return true;
    }
    close();
    target->perform(urls, m_interactions.drops);
    return true;
}

// Picks the target from the placeholders and closes the ring; the returned handler does the work
// once the real files arrive. It holds its own copy of the target, because the selection may have
// changed by then, and a guarded pointer, because the controller may be gone.
std::optional<std::function<void(const QList<QUrl> &)>> RingController::promisedDrop(const QList<QUrl> &placeholders)
{
    if (m_services.note) {
        const qsizetype count = placeholders.size();
        m_services.note([count] { return QStringLiteral("dropped %1 promised file(s)").arg(count); });
    }
    const std::optional<DropTarget> target = DropTargets::forURLs(dropTarget(), placeholders, DropTargets::isReceived);
    if (!target)
        return std::nullopt;
    close();
    QPointer<RingController> self(this);
    return RingView::ReceivedHandler([self, target = *target](const QList<QUrl> &files) {
        if (self)
            target.perform(files, self->m_interactions.drops);
    });
}

// Takes in a new set of dragged files, and reloads the ring only when the drop-action groups on
// offer change. Repeated hovers with an equal list stop at the first check.
void RingController::draggedChanged(const QList<QUrl> &files)
{
    if (m_s.mode == RingMode::hidden || m_s.interaction.fileDragArc || files == m_s.filling.dragged)
        return;
    // The drop-action groups the files offer, in ring order.
    const auto groups = [this](const QList<QUrl> &dragged) {
        QList<DropActionGroup> list;
        if (m_services.actionGroups)
            for (const RingApp &slot : m_services.actionGroups(dragged, true))
                if (const std::optional<DropActionGroup> group = slot.actionGroup())
                    list << *group;
        return list;
    };
    // Compared before the new files are stored, as the old ones are read from the filling. Without
    // an actionGroups service both lists are empty and no reload follows.
    const bool groupsChange = groups(files) != groups(m_s.filling.dragged);
    m_s.filling.dragged = files;
    if (groupsChange) {
        reload(std::nullopt, std::nullopt);
        return;
    }
    // Same groups but different files, for example one file became two: an open drop-action fan
    // belongs to the earlier files and is folded, while fans of other slots stay open.
    if (const std::optional<int> e = m_s.selecting.expandedApp; e && *e < m_s.filling.apps.size() && m_s.filling.apps.at(*e).actionGroup())
        foldChips();
}
