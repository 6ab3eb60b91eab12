#pragma once

#include "controller/ringfilling.h"
#include "geo/point.h"
#include "geo/rect.h"
#include "ring/ringapp.h"
#include "ring/settingsenums.h"
#include "system/windowinfo.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QUrl>

#include <functional>
#include <limits>
#include <optional>

// What the ring is doing: not shown, shown while the trigger is held, or open without the trigger.
enum class RingMode {
    hidden,  // not shown; no tick runs and the panel is off screen
    holding, // shown while the trigger is held; releasing the trigger decides
    sticky,  // stays open without the trigger; the panel holds the keyboard
};

// What a commit acts on: a slot of the ring, or a chip fanned out beside a slot.
struct RingSelection {
    int app = 0;            // the slot (for a chip, the slot the chips fan out from)
    std::optional<int> chip; // the chip among the ring view's shown chips; none for the slot itself

    static RingSelection slot(int i) { return {i, std::nullopt}; }
    static RingSelection window(int app, int chip) { return {app, chip}; }
    bool isWindow() const { return chip.has_value(); }
    bool operator==(const RingSelection &) const = default;
};

// A search result: a slot that matches the typed text, or a chip of an installed app the search shows.
struct FoundEntry {
    enum class Where { ring, other };
    Where where = Where::ring;
    int index = 0;
    bool operator==(const FoundEntry &) const = default;
};

// Seconds on the controller's monotonic clock.
using Seconds = double;
inline constexpr Seconds longAgo = -std::numeric_limits<double>::infinity();

// The controller's whole state, one record. Screen points are in the system's geometry (y up); view points
// are screen points minus the ring panel's origin, the space of the ring view.
struct ControllerState {
    RingMode mode = RingMode::hidden;

    // The present opening.
    struct Opening {
        geo::Point startMouse;              // screen point of the pointer when the ring opened
        Seconds openedAt = longAgo;         // when the ring last opened
        std::optional<Seconds> tappedAt;    // when a tap made the ring sticky; a second press soon after goes back
        std::optional<geo::Point> screenOrigin; // the ring's screen origin (the panel's frame origin)
    } opening;

    // What the ring shows, decided by the filling.
    struct Filling {
        QList<RingApp> apps;                // the slots in ring order
        QList<RingApp> overflow;            // the apps behind the overflow slot (at most 20)
        QList<QUrl> dragged;                // the files being dragged over the ring
        bool trusted = false;               // windows of other apps may be read and acted on (read per filling)
        WindowLayout windowLayout = WindowLayout::arc; // read per filling
        RingFilling::WindowLoad loaded;     // windows and window counts listed for this opening, by process
        bool windowsLoaded = false;         // the window load of this opening has arrived
        int session = 0;                    // generation of background loads; each load and each close raises it
    } filling;

    // The selection and what holds it.
    struct Selecting {
        std::optional<RingSelection> selection; // what a commit would act on
        std::optional<int> expandedApp;      // the slot whose chips are fanned out
        std::optional<int> keyFan;           // the slot fanned out with the keyboard
        std::optional<geo::Point> heldAt;    // the selection stays until the pointer is 4 pt from here
    } selecting;

    // The pointer's movement; carried over from one opening to the next.
    struct Motion {
        geo::Point aimOrigin;               // view point where a chip was last selected or a slot fanned out
        geo::Point lastPoint;               // view point of the last movement above 0.5 pt
        Seconds lastMovedAt = longAgo;      // when that movement happened
        geo::Point heading;                 // smoothed movement per tick (a vector)
    } motion;

    // What the user is busy with besides pointing: menus, naming, presses and drags, typing. The
    // interactions fill these; the tick and the termination handler only read them.
    struct Interaction {
        bool menuOpen = false;              // a ring menu is up
        std::optional<QString> naming;      // a name being typed
        std::function<void(const QString &)> namingDone; // what the typed name is for
        struct Press {
            int slot = 0;
            std::optional<int> chip;
            geo::Point at;                  // screen point of the press
        };
        std::optional<Press> pressing;      // a mouse press on the sticky ring
        std::optional<geo::Rect> fileDragArc; // view area kept open while a file is dragged out
        QString query;                      // the typed search
        QList<FoundEntry> found;            // search results
        int foundIndex = 0;                 // the current search result
        geo::Point searchMouse;             // pointer at the last search pick
        std::optional<QString> dropNotice;  // notice shown during a drag
        bool staysOpen = false;             // the chosen menu action keeps the ring open
        bool iconDragging = false;          // an icon is lifted (mirrors the view's icon drag)
    } interaction;
};
