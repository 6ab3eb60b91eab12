#pragma once

#include "controller/controllerservices.h"
#include "controller/controllerstate.h"
#include "controller/controllertimer.h"
#include "controller/contextmenus.h"
#include "controller/droptarget.h"
#include "controller/fanoutloads.h"
#include "controller/icondrag.h"
#include "controller/interactionservices.h"
#include "controller/ringkeys.h"
#include "system/desktops.h"
#include "ring/appsource.h"
#include "ringview/chips/windowchip.h"
#include "ringview/clickshield.h"
#include "ringview/ringpanel.h"

#include <QObject>

#include <memory>
#include <optional>
#include <vector>

class QKeyEvent;
class RingView;
struct CommitPlan;

// The ring's state machine: a trigger opens the ring around the pointer, a 120 Hz tick turns the pointer
// into a selection, and the release, a click or Return carries the selection out and closes the ring. It
// decides through the pure functions beside it (slot budget, placement, reach, aiming, release, commit
// plan), keeps one state record, pushes what the ring shows through the ring view's setters, and reaches
// the world only through its services. One instance lives as long as the ring process.
//
// The behaviour is split over files by concern: opening and filling (ringcontroller.cpp), the tick
// (selectiontick.cpp), release, commit and close (commit.cpp), the staging hooks (staging.cpp), and the
// interactions on the open ring — presses and drags, drops, menus, fan-outs, keys and search — each in a
// file of its own (interactions.cpp holds the least of them the ring needs: Escape, Return, window chips).
class RingController final : public QObject {
    Q_OBJECT

public:
    using Services = RingControllerServices;

    static constexpr int tickMs = 8;                 // the tick, as near 1/120 s as a millisecond timer gets
    static constexpr Seconds appearTime = 0.12;      // the ring fades in over this long
    static constexpr double holdRadius = 4;          // the pointer moves this far before a held selection yields
    static constexpr int trimFirstMs = 500;          // memory is given back this long after a close
    static constexpr int trimSecondMs = 15000;       // and again this much later while the ring stays closed
    static constexpr int followPollMs = 150;         // a launched app is looked for this often
    static constexpr int followPolls = 20;           // and this many times

    // `panel`: none makes the ring's own panel (tests pass one with a manual hide timer).
    explicit RingController(Services services, TimerFactory timers = makeMainLoopTimer,
                            std::unique_ptr<RingPanel> panel = nullptr, QObject *parent = nullptr);
    ~RingController() override;

    // The trigger went down / was released. Every trigger (hot key, modifier tap, mouse button) calls these.
    void triggerDown();
    void triggerUp();
    // Opens the ring straight into the sticky state, or closes an open ring (Show Ring, URLs, demos).
    void openSticky();
    // One tick of the selection; the tick timer calls it every 1/120 s while the ring is open.
    void tick();
    // The app of this process has ended: an idle open ring that shows it is refilled in place.
    void appTerminated(qint32 pid);
    // New window pictures arrived: an open ring redraws its thumbnails.
    void thumbnailsChanged();

    // Settable by the owner.
    std::function<void(const RingApp &)> switchBack; // a double tap hands the app here instead of switching
    std::function<void()> onOpenSettings;            // opens Settings (Command-comma)
    std::function<void(const QUrl &)> startFileDrag; // staging hook for dragging a file out
    int capacity = AppSource::maxApps;               // the slot budget

    // Staging hooks for scripted demos and start options: read-only views of the open ring (screen points).
    bool demoIsOpen() const { return m_s.mode != RingMode::hidden; }
    bool demoIsHolding() const { return m_s.mode == RingMode::holding; }
    bool demoMenuOpen() const { return m_s.interaction.menuOpen; }
    // The centre of the first ring icon named exactly `name`.
    std::optional<geo::Point> demoItemPoint(const QString &name) const;
    // The centre of the first chip whose title equals or begins with `text`.
    std::optional<geo::Point> demoChipPoint(const QString &text) const;
    // What a right click on the ring does, for the current selection.
    void demoRightClick();
    struct DemoRing {
        geo::Point center;
        double radius = 0;
    };
    // The ring's centre and outer radius; none while hidden.
    std::optional<DemoRing> demoRing() const;
    // A staged right click reads the pointer here instead of the real one while set (none: the real one).
    void demoSetPointer(std::optional<geo::Point> point) { m_demoPointer = point; }
    // Hands the next menu the ring pops up to `seen` just before it shows, once.
    void demoWatchNextMenu(std::function<void(const MenuModel &)> seen);

    // The services of the interactions on the open ring (standard ones unless replaced; tests replace them).
    void setInteractions(InteractionServices::Set services);

    // For tests and benchmarks.
    const ControllerState &state() const { return m_s; }
    RingPanel *panel() const { return m_panel.get(); }
    RingView *view() const;
    bool isTicking() const;
    bool isTrimPending() const;
    const std::vector<std::unique_ptr<ClickShield>> &shields() const { return m_shields; }

Q_SIGNALS:
    // The ring opened held (false), or opened or became sticky (true).
    void opened(bool sticky);
    // A choice was carried out.
    void picked();

private:
    // Opening and filling.
    void open();
    bool fill(geo::Point point);
    void finishOpening();
    void showShields(const platform::ScreenInfo &screen);
    void reload(const std::optional<QString> &name, const std::optional<QString> &member);
    void goSticky();
    void makeKey();

    // The tick.
    void select(const std::optional<RingSelection> &selection);
    void clearSelection();
    void foldChips();
    geo::Point viewPoint(geo::Point screenPoint) const;
    geo::Point ringCenterOnScreen() const;
    QList<geo::Rect> chipFrames() const;

    // Release, commit and close.
    void commit(const RingSelection &selection);
    void carryOut(const CommitPlan &plan, const RingApp &app, const std::optional<WindowChip> &chip,
                  const std::optional<platform::ScreenInfo> &screen);
    void openEntry(const RingApp &app);
    void goBack(const RingApp &app);
    void follow(const RingApp &app);
    void close();
    void trimMemory();

    // Interactions (one file per concern; interactions.cpp has the least the ring needs).
    void wireInteractions();
    void keyPressed(QKeyEvent *event);
    void rightClicked();
    void trackDrag();
    void searchMoved(geo::Point mouse);
    void endSearch();
    std::optional<QList<WindowChip>> chips(int slot);
    void expand(int slot, const QList<WindowChip> &chips);
    void loadWindows();
    void loadBadges();
    // Presses and drags (presshandling.cpp).
    void pressed();
    void released();
    void applyDrop(const IconDrags::Plan &plan, bool clearNotice);
    void startFileDragOut(const QUrl &file);
    void fileDragMoved(geo::Point screenPoint);
    // Drops (drophandling.cpp).
    std::optional<DropTarget> dropTarget() const;
    Qt::DropAction dropOperation(const QList<QUrl> &urls);
    bool drop(const QList<QUrl> &urls);
    std::optional<std::function<void(const QList<QUrl> &)>> promisedDrop(const QList<QUrl> &placeholders);
    void draggedChanged(const QList<QUrl> &files);
    // Menus and naming (menuhandling.cpp).
    bool isInMiddle() const;
    void showMenu(const ContextMenus::Menu &menu, bool slotMenu);
    ContextMenus::ChipFollowUps chipFollowUps(int slot);
    void windowChanged(const WindowInfo &window, bool closed, int slot);
    void startNaming(const QString &text, std::function<void(const QString &)> done);
    void typeName(const RingKey &key);
    // Keys and search (keyhandling.cpp).
    void search();
    void pickFound();
    void arrow(int keyCode);
    // Fan-outs (fanning.cpp).
    QList<WindowChip> desktopChips();
    void refan(int slot);
    void fanOutAgain();
    void loadDesktopApps();
    void loadFolder(const QUrl &folder);
    FanOutLoads::Runner loadRunner();

    Seconds now() const;
    geo::Point mouseLocation() const;
    void note(const char *label) const;

    Services m_services;
    TimerFactory m_timers;
    ControllerState m_s;
    std::unique_ptr<RingPanel> m_panel;
    std::vector<std::unique_ptr<ClickShield>> m_shields;
    std::optional<platform::ScreenInfo> m_screen; // the screen the ring is on, from the last filling
    bool m_reduceMotion = false;                  // read at the filling, applied when the ring appears
    QHash<qint32, int> m_lastCounts;              // window counts of the last completed window load
    std::unique_ptr<ControllerTimer> m_tick;
    std::unique_ptr<ControllerTimer> m_trim;
    std::unique_ptr<ControllerTimer> m_follow;
    std::unique_ptr<ControllerTimer> m_load;
    int m_followPolls = 0;
    InteractionServices::Set m_interactions;
    std::unique_ptr<FanOutLoads> m_loads;
    std::vector<std::pair<std::function<void()>, std::function<void()>>> m_pendingLoads; // run by m_load
    std::optional<QList<WindowChip>> m_desktopChips;         // the Desktops fan-out of this opening
    std::optional<Desktops::AppsBySpace> m_desktopApps;      // apps per Desktop for this opening
    std::optional<geo::Point> m_demoPointer;                 // a staged pointer (demoSetPointer)
    std::function<void(const MenuModel &)> m_demoNextMenu;   // demoWatchNextMenu's watcher, until a menu shows
};
