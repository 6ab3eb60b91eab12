#pragma once

#include "controller/ringfilling.h"
#include "geo/point.h"
#include "geo/rect.h"
#include "platform/screens.h"
#include "ring/menumodel.h"
#include "ring/ringapp.h"
#include "ring/settingsenums.h"
#include "ringview/ringlayout.h"
#include "ringview/ringviewstate.h"
#include "system/windowinfo.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QUrl>

#include <functional>
#include <limits>
#include <optional>
#include <variant>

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

// What the user is busy with on the open ring besides pointing: one of these at a time.
namespace Busy {

struct Idle {
    bool operator==(const Idle &) const = default;
};
// A ring menu is up; nothing runs until it has closed.
struct MenuUp {
    bool operator==(const MenuUp &) const = default;
};
// A name being typed, and what it is for.
struct Naming {
    QString text;
    std::function<void(const QString &)> done;
    qsizetype caret = 0;  // where typing goes, in the text's UTF-16 units
    qsizetype anchor = 0; // the selection's other end; the caret when nothing is selected
};
// The typed search and its results.
struct Search {
    QString query;
    QList<FoundEntry> found;
    int foundIndex = 0;          // the current result
    geo::Point searchMouse;      // pointer at the last search pick
};
// A mouse press on the sticky ring, and the icon drag it may become.
struct Pressing {
    int slot = 0;
    std::optional<int> chip;
    geo::Point at;                      // screen point of the press
    bool dragging = false;              // an icon is lifted
    std::optional<Search> search;       // the search the press was made in, which goes on after it
};
// A file of a fan-out dragged out of the ring to another app.
struct FileDragOut {
    geo::Rect arc;                      // view area kept open while the file is dragged out
    std::optional<Search> search;
};

} // namespace Busy

using Interaction = std::variant<Busy::Idle, Busy::MenuUp, Busy::Naming, Busy::Search, Busy::Pressing, Busy::FileDragOut>;

// The controller's whole state, one record. Screen points are in the system's geometry (y up); view points
// are screen points minus the ring panel's origin, the space of the ring view.
struct ControllerState {
    RingMode mode = RingMode::hidden;

    // The present opening.
    struct Opening {
        geo::Point startMouse;              // screen point of the pointer when the ring opened
        Seconds openedAt = longAgo;         // when the ring last opened
        std::optional<quint32> openedByEvent; // the time of the input event that opened it (display clock, ms)
        std::optional<Seconds> tappedAt;    // when a tap made the ring sticky; a second press soon after goes back
        std::optional<quint32> tappedByEvent; // the time of the tap's release event
        std::optional<platform::ScreenInfo> screen; // the screen the ring is on, from the last filling
        bool reduceMotion = false;          // read at the filling, applied when the ring appears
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
        QHash<qint32, int> lastCounts;      // window counts of the last completed load; each opening starts from them
        std::optional<QList<WindowChip>> desktopChips; // the Desktops fan-out of this opening
        std::optional<QHash<qint64, QList<qint32>>> desktopApps; // apps per Desktop for this opening
    } filling;

    // What the ring view shows, kept here and pushed to the view; the controller never reads it back.
    struct Shown {
        geo::Point panelOrigin;             // screen point of the panel's origin
        RingLayout layout;
        geo::Point ringCenter;              // view point
        std::optional<qint32> frontmostPID;
        bool showsThumbnails = false;       // window chips show pictures
        double progress = 1;                // the fade-in, 0 to 1
        std::optional<QString> notice;
        std::optional<IconDrag> iconDrag;
    } shown;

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

    // What the user is busy with besides pointing; the tick and the termination handler only read it.
    Interaction interaction = Busy::Idle{};

    // The search in progress, also under a press or a file dragged out; null when there is none.
    const Busy::Search *search() const;
    Busy::Search *search();
    bool menuUp() const { return std::holds_alternative<Busy::MenuUp>(interaction); }
    const Busy::Naming *naming() const { return std::get_if<Busy::Naming>(&interaction); }
    const Busy::Pressing *pressing() const { return std::get_if<Busy::Pressing>(&interaction); }
    // The user is busy with the open ring: a refill must wait (menus, naming, presses, a search, files dragged).
    bool isBusy() const;
};
