#pragma once

#include "controller/droptarget.h"

#include <QList>
#include <QUrl>

#include <functional>
#include <optional>

class RingActions;
class RingCore;
struct RingApp;

// Files dropped on the open ring: what the thing under the pointer does with them, the hover feedback, and
// the drop-action groups that follow the dragged files.
class RingDrops final {
public:
    // `services`: what a drop does; `actionGroups`: the drop-action groups files offer, in ring order.
    RingDrops(RingCore &core, RingActions &ring, const DropTarget::Services &services,
              const std::function<QList<RingApp>(const QList<QUrl> &files, bool dark)> &actionGroups);

    // The operation a drop of `urls` here would have; the notice says what it would do.
    Qt::DropAction dropOperation(const QList<QUrl> &urls);
    bool drop(const QList<QUrl> &urls);
    // Promised files dropped here: what to do with them once they arrive; none when nothing takes them.
    std::optional<std::function<void(const QList<QUrl> &)>> promisedDrop(const QList<QUrl> &placeholders);
    // The files dragged over the ring changed (none: the drag ended).
    void draggedChanged(const QList<QUrl> &files);

private:
    std::optional<DropTarget> dropTarget() const;

    RingCore &m_core;
    RingActions &m_ring;
    const DropTarget::Services &m_services;
    const std::function<QList<RingApp>(const QList<QUrl> &files, bool dark)> &m_actionGroups;
    std::optional<QString> m_notice; // the notice shown while files are dragged over the ring
};
