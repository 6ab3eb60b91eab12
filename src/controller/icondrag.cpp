/*
 * Works out where a dragged icon or collection member would land and what a drop there changes,
 * touching no store before apply(). The track functions turn a pointer position into an IconDrag
 * whose target is one of `to`, `into` or `insertOnRing`, plus hints on what to expand, select or
 * announce. The drop functions turn that IconDrag into a Plan: ordered store changes and what to
 * reload and select afterwards. The indexes in an IconDrag refer to the lists it was tracked
 * against, so a drop must be given lists in the same order.
 */
#include "controller/icondrag.h"

#include "ring/filepaths.h"
#include "ring/localization.h"
#include "ring/ringitems.h"

#include <cmath>
#include <numbers>

namespace IconDrags {

namespace {

// Takes both QList and std::vector: casting the size to qsizetype avoids a signed/unsigned
// comparison, in which a negative index would look huge.
bool inRange(const auto &list, int index)
{
    return index >= 0 && qsizetype(index) < qsizetype(list.size());
}

// Paths are standardized so that they can be compared as plain strings; an entry without a local
// file has none and is left out of the stored orders.
std::optional<QString> pathOf(const RingApp &entry)
{
    if (!entry.url || !entry.url->isLocalFile())
        return std::nullopt;
    return FilePaths::standardizedPath(*entry.url);
}

double angleOf(geo::Point v, geo::Point center)
{
    return std::atan2(v.y - center.y, v.x - center.x);
}

QString intoNotice(const RingApp &slot)
{
    if (const std::optional<int> n = slot.moreCount())
        return L(QStringLiteral("Move behind +%@"), QString::number(*n));
    return L(QStringLiteral("Add to %@"), slot.name);
}

// QStringList::insert needs a position from 0 to size, and the positions computed from a drag may
// fall outside that.
void insertClamped(QStringList &order, qsizetype position, const QString &path)
{
    order.insert(std::clamp<qsizetype>(position, 0, order.size()), path);
}

} // namespace

SlotClass classOf(const RingApp &slot)
{
    if (slot.isApp())
        return SlotClass::app;
    if (slot.isFolder())
        return SlotClass::folder;
    if (slot.item())
        return SlotClass::item;
    return SlotClass::other;
}

// Returns a copy, and none for an index out of range, so callers can pass a slot straight from the
// layout or an IconDrag.
std::optional<RingItem> collection(const QList<RingApp> &apps, int slot)
{
    if (!inRange(apps, slot))
        return std::nullopt;
    const RingItem *item = apps.at(slot).item();
    if (!item || item->kind != RingItem::Kind::collection)
        return std::nullopt;
    return *item;
}

// Whether the entry can go into another slot. Collections do not nest and the Desktops item stays
// by itself; an entry that is neither an app nor an item cannot join either.
bool isJoinable(const RingApp &slot)
{
    if (slot.isApp())
        return true;
    const RingItem *item = slot.item();
    return item && item->kind != RingItem::Kind::collection && item->kind != RingItem::Kind::desktops;
}

// A collection accepts whatever is dragged, the overflow slot only apps. Whether the dragged entry
// may join at all is not asked here: trackSlot() tests isJoinable() first.
bool takes(const QList<RingApp> &apps, int slot, const RingApp &dragged)
{
    if (collection(apps, slot))
        return true;
    return dragged.isApp() && inRange(apps, slot) && apps.at(slot).moreCount().has_value();
}

// The first and last index of the unbroken run of slots with the same class as `slot`, which must
// be in range. With app, app, folder, folder, item, slot 2 gives {2, 3}.
std::pair<int, int> classRun(const QList<RingApp> &apps, int slot)
{
    const SlotClass kind = classOf(apps.at(slot));
    int lo = slot;
    while (lo > 0 && classOf(apps.at(lo - 1)) == kind)
        --lo;
    int hi = slot;
    while (hi + 1 < apps.size() && classOf(apps.at(hi + 1)) == kind)
        ++hi;
    return {lo, hi};
}

// Items can be moved under every setting. Apps and folders cannot when only open apps are shown,
// since a drop would write a pinned order.
bool canPressSlot(const QList<RingApp> &apps, int slot, AppSet set)
{
    if (!inRange(apps, slot))
        return false;
    const RingApp &entry = apps.at(slot);
    if (entry.item())
        return true;
    return (entry.isApp() || entry.isFolder()) && set != AppSet::openOnly;
}

// Members of a collection can be dragged under every setting, apps behind the overflow slot only
// where an order can be stored. Both need their chips placed on the arc.
bool canDragMember(const QList<RingApp> &apps, int slot, int chip, AppSet set, bool chipsOnArc, int memberChipCount)
{
    bool blocked = true;
    if (collection(apps, slot))
        blocked = false;
    else if (inRange(apps, slot) && apps.at(slot).moreCount())
        blocked = set == AppSet::openOnly;
    return !blocked && chipsOnArc && chip >= 0 && chip < memberChipCount;
}

std::optional<QUrl> draggableFile(const QList<RingApp> &apps, int slot, const QList<WindowChip> &chips, int chip)
{
    if (!inRange(apps, slot) || !apps.at(slot).isFolder() || !inRange(chips, chip))
        return std::nullopt;
    // Only a file chip carries a URL to drag; the chip that reveals the folder gives none.
    if (const auto *file = std::get_if<WindowChip::File>(&chips.at(chip).kind))
        return file->url;
    return std::nullopt;
}

// The index before which an entry dropped at `angle` would be put, or none for an app when only
// open apps are shown. Only places next to or between entries of the same kind are considered, so
// apps and items stay in their own stretches.
std::optional<int> ringInsertion(const QList<RingApp> &apps, const RingLayout &layout, bool isApp, AppSet set, double angle)
{
    if (isApp && set == AppSet::openOnly)
        return std::nullopt;
    QList<int> candidates;
    int lastApp = -1;
    for (int i = 0; i < apps.size(); ++i) {
        if (apps.at(i).isApp())
            lastApp = i;
        if (isApp ? apps.at(i).isApp() : apps.at(i).item() != nullptr)
            candidates << i;
    }
    // With nothing of its kind to stand beside, an app goes first and an item goes right after the
    // last app, which is 0 when there are no apps either.
    if (candidates.isEmpty())
        return isApp ? 0 : lastApp + 1;

    constexpr double twoPi = 2 * std::numbers::pi;
    std::optional<int> best;
    double bestDifference = 0;
    // One boundary more than there are slots in the stretch: candidates 2 to 4 give positions 2 to
    // 5, the last meaning after slot 4.
    for (int p = candidates.first(); p <= candidates.last() + 1; ++p) {
        const double boundary = layout.angle(p) + layout.step() / 2;
        // fmod leaves a value between -2π and 2π, so one correction brings it to the short way
        // round: 6.0 becomes about -0.28, a near boundary rather than a far one.
        double difference = std::fmod(angle - boundary, twoPi);
        if (difference > std::numbers::pi)
            difference -= twoPi;
        else if (difference < -std::numbers::pi)
            difference += twoPi;
        if (!best || std::abs(difference) < bestDifference) {
            best = p;
            bestDifference = std::abs(difference);
        }
    }
    return best;
}

// Ring apps come first and overflow apps last. The drop functions rely on this when they find the
// start of the overflow part by counting back from the end.
QStringList appOrder(const QList<RingApp> &apps, const QList<RingApp> &overflow)
{
    QStringList order;
    for (const RingApp &entry : apps)
        if (entry.isApp())
            if (const std::optional<QString> path = pathOf(entry))
                order << *path;
    for (const RingApp &entry : overflow)
        if (const std::optional<QString> path = pathOf(entry))
            order << *path;
    return order;
}

// Three outcomes are tried in turn: onto a slot that takes the entry, among the chips of the
// expanded slot, and otherwise a new place within the entry's own class.
Track trackSlot(const QList<RingApp> &apps, int from, geo::Point v, const View &view)
{
    Track track;
    if (!inRange(apps, from))
        return track;
    const RingLayout &layout = view.layout;
    const double d = v.distance(view.center);
    const int i = layout.index(angleOf(v, view.center));
    const RingApp &dragged = apps.at(from);
    // Only the distance from the center is tested; the direction is already settled by the slot
    // index. With an icon size of 60 the band reaches 42 either side of the ring's radius.
    const bool onIcon = std::abs(d - layout.radius) < 0.7 * layout.iconSize;

    IconDrag drag;
    drag.from = from;
    drag.point = v;
    const bool joinable = isJoinable(dragged);
    if (joinable && i != from && takes(apps, i, dragged)
        && (onIcon || (view.expandedApp == i && layout.radius <= d && d <= layout.outerRadius()))) {
        // Once the target is expanded, the test above also accepts the whole band out to the outer
        // radius, so moving from the icon towards its chips does not lose the target.
        drag.into = i;
        if (view.expandedApp != i)
            track.expand = i;
    } else if (joinable && view.expandedApp && takes(apps, *view.expandedApp, dragged) && view.chipsOnArc
               && d > layout.outerRadius() - 2 && view.chipAt && view.chipAt(v, 24)) {
        drag.into = view.expandedApp;
        drag.insertOnArc = view.arcInsertion(v);
    } else {
        track.collapse = view.expandedApp.has_value();
        const auto [lo, hi] = classRun(apps, from);
        // Keeps apps, folders and items from mixing: with a run of 2 to 5, pointing at slot 7
        // gives 5. A result equal to `from` means no move, which dropSlot() checks.
        drag.to = std::clamp(i, lo, hi);
    }
    track.selectedApp = drag.into;
    if (drag.into)
        track.notice = intoNotice(apps.at(*drag.into));
    track.drag = drag;
    return track;
}

Track trackOverflow(const QList<RingApp> &apps, const QList<RingApp> &overflow, int slot, int chip, geo::Point v,
                    const View &view, AppSet set)
{
    Track track;
    if (!inRange(overflow, chip))
        return track;
    const RingLayout &layout = view.layout;
    const double d = v.distance(view.center);
    IconDrag drag{chip, true, {}, {}, {}, v, {}};
    // Chips are looked up first, from just inside the outer radius, so where their zone overlaps
    // the ring's a hit chip wins over a place on the ring.
    const std::optional<int> k = d > layout.outerRadius() - 2 && view.chipAt ? view.chipAt(v, 24) : std::nullopt;
    // A hit past the last member's chip counts as the last one: with 4 member chips, a hit on 6
    // gives 3.
    if (k)
        drag.to = std::min(*k, view.memberChipCount - 1);
    else if (layout.holeRadius() <= d && d <= layout.outerRadius() + 12)
        drag.insertOnRing = ringInsertion(apps, layout, true, set, angleOf(v, view.center));
    if (drag.to)
        track.selectedApp = slot;
    if (drag.insertOnRing)
        track.notice = L(QStringLiteral("Put on the ring"));
    track.drag = drag;
    return track;
}

Track trackMember(const QList<RingApp> &apps, int slot, int chip, geo::Point v, const View &view, AppSet set)
{
    Track track;
    const std::optional<RingItem> c = collection(apps, slot);
    if (!c || !c->members || !inRange(*c->members, chip))
        return track;
    const RingItem &member = c->members->at(size_t(chip));
    const RingLayout &layout = view.layout;
    const double d = v.distance(view.center);
    const double theta = angleOf(v, view.center);
    IconDrag drag{chip, true, {}, {}, {}, v, {}};
    const std::optional<int> k = d > layout.outerRadius() - 2 && view.chipAt ? view.chipAt(v, 24) : std::nullopt;
    if (k) {
        drag.to = std::min(*k, view.memberChipCount - 1);
        track.selectedApp = slot;
    } else if (layout.holeRadius() <= d && d <= layout.outerRadius() + 12) {
        const int j = layout.index(theta);
        // The member's own collection is no target; over its slot the member is offered a place on
        // the ring instead.
        const std::optional<RingItem> other = j != slot ? collection(apps, j) : std::nullopt;
        if (other && std::abs(d - layout.radius) < 0.7 * layout.iconSize) {
            drag.into = j;
            track.selectedApp = j;
            track.notice = L(QStringLiteral("Add to %@"), other->name);
        } else {
            // Apps and other members look for places in different stretches of the ring. No place,
            // and so no notice, results for an app when only open apps are shown.
            drag.insertOnRing = ringInsertion(apps, layout, member.kind == RingItem::Kind::app, set, theta);
            if (drag.insertOnRing)
                track.notice = L(QStringLiteral("Take out of %@"), c->name);
        }
    }
    track.drag = drag;
    return track;
}

Plan dropSlot(const QList<RingApp> &apps, const QList<RingApp> &overflow, int from, const IconDrag &drag, AppSet set)
{
    Plan plan;
    if (!inRange(apps, from))
        return plan;
    const RingApp &dragged = apps.at(from);
    const std::optional<QString> path = pathOf(dragged);

    if (drag.into && inRange(apps, *drag.into) && apps.at(*drag.into).moreCount() && path) {
        QStringList order = appOrder(apps, overflow);
        order.removeAll(*path);
        const qsizetype g = overflow.size();
        // The place is counted from where the overflow part starts. Dragging B from ring A B C
        // with overflow X Y leaves A C X Y, so arc position 1 gives 4 - 2 + 1 = 3 and A C X B Y;
        // without an arc position B goes to the end.
        insertClamped(order, (order.size() - g) + (drag.insertOnArc ? *drag.insertOnArc : g), *path);
        // The order matters, as apply() works through the list from the front: the pinned list is
        // adopted before it is arranged.
        plan.stores = {AdoptPinned{}, ArrangePinned{order, *path}};
        plan.reload = true;
        plan.refanOverflow = true;
        return plan;
    }
    if (drag.into) {
        if (const std::optional<RingItem> target = collection(apps, *drag.into)) {
            std::optional<QString> before;
            // The id of the member now at the arc position; it stays empty when the position lies
            // past the last member or no position was given.
            if (drag.insertOnArc && target->members && inRange(*target->members, *drag.insertOnArc))
                before = target->members->at(size_t(*drag.insertOnArc)).id();
            if (const RingItem *item = dragged.item()) {
                plan.stores.push_back(MoveItem{*item, std::nullopt, target->id(), before});
            } else if (dragged.isApp() && dragged.url) {
                // A ring app has no item of its own, so one is made from its URL. Where pinned
                // apps are shown it is unpinned as well.
                plan.stores.push_back(MoveItem{RingItem::app(*dragged.url), std::nullopt, target->id(), before});
                if (set == AppSet::pinnedAndOpen)
                    plan.stores.push_back(UnpinApp{*dragged.url});
            }
            plan.reload = true;
            plan.selecting = target->name;
            if (drag.insertOnArc)
                plan.member = dragged.name;
            return plan;
        }
    }
    plan.reload = true;
    plan.selecting = dragged.name;
    if (!drag.to || *drag.to == from || !inRange(apps, *drag.to))
        return plan;

    QList<int> order;
    for (int i = 0; i < apps.size(); ++i)
        if (i != from)
            order << i;
    // `to` is the final index, because the dragged entry was left out first: moving 1 to 3 among
    // five slots turns 0 2 3 4 into 0 2 3 1 4.
    order.insert(*drag.to, from);
    // Items are stored by id, apps and folders by path, so each branch filters the full order down
    // to the entries its own store knows.
    if (dragged.item()) {
        QStringList ids;
        for (int i : order)
            if (const RingItem *item = apps.at(i).item())
                ids << item->id();
        plan.stores.push_back(ReorderItems{ids});
    } else if (dragged.isApp() || dragged.isFolder()) {
        plan.stores.push_back(AdoptPinned{});
        QStringList list;
        for (int i : order)
            if (apps.at(i).isApp() || apps.at(i).isFolder())
                if (const std::optional<QString> each = pathOf(apps.at(i)))
                    list << *each;
        if (path)
            plan.stores.push_back(ReorderPinned{list, *path});
    }
    return plan;
}

Plan dropFromOverflow(const QList<RingApp> &apps, const QList<RingApp> &overflow, const IconDrag &drag)
{
    Plan plan;
    const int c = drag.from;
    if (!inRange(overflow, c))
        return plan;
    const std::optional<QString> path = pathOf(overflow.at(c));
    if (!path)
        return plan;
    QStringList order = appOrder(apps, overflow);
    order.removeAll(*path);
    // The number of ring paths, and so the place where the overflow starts; the 1 makes up for the
    // dragged path just removed. Ring A B C with overflow X Y Z, dragging Y, leaves five paths and
    // gives 5 - 3 + 1 = 3.
    const qsizetype w = order.size() - overflow.size() + 1;

    if (drag.to && *drag.to != c) {
        insertClamped(order, w + *drag.to, *path);
        plan.stores = {AdoptPinned{}, ArrangePinned{order, *path}};
        plan.reload = true;
        plan.refanOverflow = true;
        return plan;
    }
    if (drag.insertOnRing) {
        qsizetype position = w;
        // The ring index also counts folders and items, which this order lacks, so the next app
        // from there on marks the place. If there is none, the app goes after the last ring app.
        for (int i = std::max(0, *drag.insertOnRing); i < apps.size(); ++i) {
            if (!apps.at(i).isApp())
                continue;
            if (const std::optional<QString> first = pathOf(apps.at(i)); first && order.contains(*first))
                position = order.indexOf(*first);
            break;
        }
        insertClamped(order, position, *path);
        plan.stores = {AdoptPinned{}, ArrangePinned{order, *path}};
        plan.reload = true;
        plan.selecting = overflow.at(c).name;
    }
    return plan;
}

Plan dropMember(const QList<RingApp> &apps, int slot, const QList<WindowChip> &chips, const IconDrag &drag)
{
    Plan plan;
    const std::optional<RingItem> c = collection(apps, slot);
    const int index = drag.from;
    if (!c || !c->members || !inRange(*c->members, index))
        return plan;
    const RingItem &member = c->members->at(size_t(index));
    const QString title = inRange(chips, index) ? chips.at(index).title() : member.name;

    if (drag.into) {
        if (const std::optional<RingItem> target = collection(apps, *drag.into)) {
            plan.stores.push_back(MoveItem{member, c->id(), target->id(), std::nullopt});
            plan.reload = true;
            plan.selecting = target->name;
            return plan;
        }
    }
    if (const std::optional<int> q = drag.insertOnRing) {
        if (member.kind == RingItem::Kind::app) {
            const QString path = FilePaths::standardizedPath(member.value);
            QStringList list;
            for (int i = 0; i < apps.size(); ++i) {
                if (i == *q)
                    list << path;
                // The member's own path is skipped here, so an app that also has a ring slot is
                // listed once, at its new place.
                const RingApp &entry = apps.at(i);
                if (entry.isApp() || entry.isFolder())
                    if (const std::optional<QString> each = pathOf(entry); each && *each != path)
                        list << *each;
            }
            // A place past the last slot is not met in the loop, so the path is added at the end.
            if (*q >= apps.size())
                list << path;
            plan.stores = {AdoptPinned{}, RemoveItem{member, c->id()}, ReorderPinned{list, path}};
        } else {
            std::optional<QString> before;
            // Without an item at that index, as after the last one, no `before` id is passed.
            if (inRange(apps, *q))
                if (const RingItem *item = apps.at(*q).item())
                    before = item->id();
            plan.stores.push_back(MoveItem{member, c->id(), std::nullopt, before});
        }
        plan.reload = true;
        plan.selecting = title;
        return plan;
    }
    // The target is read in the list without the member: moving a from 0 to 2 in a b c d leaves b
    // c d, so `before` is d and the result is b c a d.
    if (drag.to && *drag.to != index) {
        std::vector<RingItem> rest = *c->members;
        rest.erase(rest.begin() + index);
        std::optional<QString> before;
        if (inRange(rest, *drag.to))
            before = rest.at(size_t(*drag.to)).id();
        plan.stores.push_back(MoveItem{member, c->id(), c->id(), before});
        plan.reload = true;
        plan.selecting = c->name;
        plan.member = title;
    }
    return plan;
}

// Runs the changes in plan order and returns whether any adoption reported a switch.
bool apply(const Plan &plan, const Stores &stores)
{
    bool switched = false;
    for (const Store &store : plan.stores) {
        if (std::holds_alternative<AdoptPinned>(store))
            switched = stores.adopt() || switched;
        else
            stores.write(store);
    }
    return switched;
}

QString adoptNotice()
{
    return L(QStringLiteral("Now using your own order · Settings → Apps"));
}

} // namespace IconDrags
