#pragma once

#include "geo/point.h"
#include "ring/ringapp.h"
#include "ring/settingsenums.h"
#include "ringview/ringlayout.h"
#include "ringview/ringviewstate.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <variant>
#include <vector>

// Rearranging the open ring by dragging its icons: which slots may be pressed and dragged, where a dragged
// icon would go while it moves, and what a drop stores. The decisions are plain functions of the ring's
// slots and geometry; what a drop stores is a plan of edits that `IconDrags::apply` carries out in order.
namespace IconDrags {

// The three classes of slot that reorder among themselves; `other` never reorders.
enum class SlotClass { app, folder, item, other };
SlotClass classOf(const RingApp &slot);

// A press that moves no further than this from where it went down is a click.
inline constexpr double clickSlop = 6;

// The slot's collection item, when it is one.
std::optional<RingItem> collection(const QList<RingApp> &apps, int slot);
// May go into a collection: an app, or an item that is neither a collection nor the Desktops item.
bool isJoinable(const RingApp &slot);
// Slot `slot` takes `dragged`: a collection takes anything joinable, the overflow slot takes apps.
bool takes(const QList<RingApp> &apps, int slot, const RingApp &dragged);
// The first and last index of the run of slots of `slot`'s class around it.
std::pair<int, int> classRun(const QList<RingApp> &apps, int slot);

// Whether a press on a ring slot in the sticky ring is recorded (may become a drag) rather than committed.
bool canPressSlot(const QList<RingApp> &apps, int slot, AppSet set);
// Whether a fanned-out chip may be dragged as a member of its slot (a collection's members, the overflow's
// apps unless only open apps are shown): only chips on the arc before any surplus chip.
bool canDragMember(const QList<RingApp> &apps, int slot, int chip, AppSet set, bool chipsOnArc, int memberChipCount);
// The file a chip of a folder's fan-out carries, for dragging it out of the ring.
std::optional<QUrl> draggableFile(const QList<RingApp> &apps, int slot, const QList<WindowChip> &chips, int chip);

// Where on the ring an entry dropped at `angle` goes: before the returned slot. None for an app while the
// ring shows only open apps.
std::optional<int> ringInsertion(const QList<RingApp> &apps, const RingLayout &layout, bool isApp, AppSet set, double angle);
// The standardized paths of the app slots, then of the overflow's apps; entries without a URL skipped.
QStringList appOrder(const QList<RingApp> &apps, const QList<RingApp> &overflow);

// What the ring view offers while a drag is tracked.
struct View {
    RingLayout layout;
    geo::Point center;
    std::optional<int> expandedApp;
    bool chipsOnArc = false;
    int memberChipCount = 0;
    std::function<std::optional<int>(geo::Point, double reach)> chipAt;
    std::function<int(geo::Point)> arcInsertion;
};

// One tick of a drag: the drag state to draw and what goes with it.
struct Track {
    std::optional<IconDrag> drag;      // none: the press ends without a drop
    std::optional<int> selectedApp;
    std::optional<QString> notice;
    bool collapse = false;             // fold the fanned-out chips
    std::optional<int> expand;         // fan out this slot's chips (when it has any)
};
// A dragged ring slot `from` at view point v.
Track trackSlot(const QList<RingApp> &apps, int from, geo::Point v, const View &view);
// A dragged chip `chip` of the overflow slot `slot`.
Track trackOverflow(const QList<RingApp> &apps, const QList<RingApp> &overflow, int slot, int chip, geo::Point v,
                    const View &view, AppSet set);
// A dragged member `chip` of the collection in slot `slot`.
Track trackMember(const QList<RingApp> &apps, int slot, int chip, geo::Point v, const View &view, AppSet set);

// The edits a drop stores, in order.
struct AdoptPinned {};   // the Dock's list becomes the user's own (a notice tells when it switched)
struct ArrangePinned { QStringList order; QString moved; };
struct ReorderPinned { QStringList order; QString moved; };
struct UnpinApp { QUrl url; };
struct MoveItem { RingItem item; std::optional<QString> from, to, before; };
struct RemoveItem { RingItem item; std::optional<QString> from; };
struct ReorderItems { QStringList ids; };
using Store = std::variant<AdoptPinned, ArrangePinned, ReorderPinned, UnpinApp, MoveItem, RemoveItem, ReorderItems>;

struct Plan {
    std::vector<Store> stores;
    bool reload = false;                 // refill the ring, selecting by name
    std::optional<QString> selecting, member;
    bool refanOverflow = false;          // fan the overflow slot out again after the refill
    bool empty() const { return stores.empty() && !reload; }
};

Plan dropSlot(const QList<RingApp> &apps, const QList<RingApp> &overflow, int from, const IconDrag &drag, AppSet set);
Plan dropFromOverflow(const QList<RingApp> &apps, const QList<RingApp> &overflow, const IconDrag &drag);
Plan dropMember(const QList<RingApp> &apps, int slot, const QList<WindowChip> &chips, const IconDrag &drag);

// Where the stores go, and the app set they are read in; the standard one writes the pinned list and the
// ring items.
struct Stores {
    std::function<bool()> adopt;
    std::function<void(const Store &)> write;
    std::function<AppSet()> appSet;
};
// Carries out the plan's stores in order; true when the app set switched to the user's own order.
bool apply(const Plan &plan, const Stores &stores);

// The notice after a drop that switched the app set.
QString adoptNotice();

} // namespace IconDrags
