#pragma once

#include "controller/controllerstate.h"
#include "controller/ringactions.h"
#include "controller/ringcommits.h"
#include "controller/ringcontrollerinputs.h"
#include "controller/ringcore.h"
#include "controller/ringdrops.h"
#include "controller/ringfans.h"
#include "controller/ringkeyboard.h"
#include "controller/ringmenus.h"
#include "controller/ringopening.h"
#include "controller/ringpresses.h"
#include "controller/ringstaging.h"
#include "ringview/ringpanel.h"

#include <QObject>

#include <memory>
#include <optional>
#include <vector>

class ClickShield;
class RingView;

// The ring's state machine: a trigger opens the ring around the pointer, a 120 Hz tick turns the pointer
// into a selection, and the release, a click or Return carries the selection out and closes the ring.
//
// It is made from one struct of inputs (RingControllerInputs, filled in app/) and keeps one state record in
// its core (RingCore), which also pushes what the ring shows to the view. The controller itself opens, fills,
// ticks, commits and closes; its parts take the rest: filling an opening and the click shields
// (RingOpening), the fan-outs and their loads
// (RingFans), right-click menus and naming (RingMenus), keys and search (RingKeyboard), presses and icon
// drags (RingPresses), file drops (RingDrops), carrying out a pick (RingCommits) and the staging hooks
// (RingStaging). The parts reach the ring's own moves (close, refill, commit) through RingActions. What the
// controller does for others it announces as signals. One instance lives as long as the ring process.
class RingController final : public QObject, private RingActions {
    Q_OBJECT

public:
    static constexpr int tickMs = 8;                 // the tick, as near 1/120 s as a millisecond timer gets
    static constexpr Seconds appearTime = 0.12;      // the ring fades in over this long
    static constexpr int trimFirstMs = 500;          // memory is given back this long after a close
    static constexpr int trimSecondMs = 15000;       // and again this much later while the ring stays closed

    explicit RingController(RingControllerInputs inputs, QObject *parent = nullptr);
    ~RingController() override;

    // The trigger went down / was released. Every trigger (hot key, modifier tap, mouse button) calls these,
    // with the time of the input event when it has one (the display's clock, in milliseconds): taps and
    // double taps are then told by when the user pressed and let go, not by when the ring got to it.
    void triggerDown(std::optional<quint32> eventTime = std::nullopt);
    void triggerUp(std::optional<quint32> eventTime = std::nullopt);
    // Opens the ring straight into the sticky state, or closes an open ring (Show Ring, URLs, demos).
    void openSticky();
    // One tick of the selection; the tick timer calls it every 1/120 s while the ring is open.
    void tick();
    // The app of this process has ended: an idle open ring that shows it is refilled in place.
    void appTerminated(qint32 pid);
    // New window pictures arrived: an open ring redraws its thumbnails.
    void thumbnailsChanged();
    // While the ring is hidden: draws the ring an opening would show, off screen, so that the first opening
    // finds its fonts, icons and look loaded, then gives back the memory the drawing passed through.
    void rehearseOpening();

    // The hooks of scripted demos and start options.
    RingStaging &staging() { return m_staging; }
    const RingStaging &staging() const { return m_staging; }

    // For tests, benchmarks and the memory probe.
    const ControllerState &state() const { return m_core.state(); }
    RingPanel *panel() const { return m_in.panel.get(); }
    RingView *view() const { return &m_core.view(); }
    bool isTicking() const;
    bool isTrimPending() const;
    const std::vector<std::unique_ptr<ClickShield>> &shields() const { return m_opening.shields(); }
    // The closures of the inputs left empty (a complete set has none).
    QStringList emptyInputs() const { return m_in.emptyFields(); }

Q_SIGNALS:
    // The ring opened held (false), or opened or became sticky (true).
    void opened(bool sticky);
    // A choice was carried out.
    void picked();
    // Settings were asked for (Ctrl+comma, or "Edit in Settings…" of a ring menu).
    void settingsRequested();
    // What a pick does to other apps, once the ring has closed; each fails quietly where it is carried out.
    void openApp(const RingApp &app);          // activate a running app, launch one that is not
    void openURL(const QUrl &url);             // a file, folder or the Trash, with its default handler
    void openItem(const RingItem &item);
    void activate(qint32 pid);                 // bring the running app of this process forward
    void hideApp(const platform::RunningApp &app);
    void raise(const WindowInfo &window, const platform::RunningApp &app); // restore, raise and focus
    void moveToScreen(const WindowInfo &window, const geo::Rect &visibleFrame); // centre on a screen
    void goToDesktop(const Desktops::Tile &tile, const std::optional<platform::ScreenInfo> &screen);
    void requestAccess();                      // ask for window access
    void glideToWindow(const WindowInfo &window);    // the pointer onto a raised window once it settles
    void glideToApp(qint32 pid, bool launching);     // the pointer onto an app's front window once it settles
    // The ring shows an app of this process: its end should reach appTerminated().
    void watchExit(qint32 pid);

private:
    // RingActions.
    void close() override;
    void reload(const std::optional<QString> &name, const std::optional<QString> &member) override;
    void commit(const RingSelection &selection) override;
    void goSticky() override;
    void requestSettings() override { emit settingsRequested(); }

    void wire();
    void open();
    void finishOpening();
    void trimMemory();
    // A filling of the ring; false when there was nothing to show.
    bool fill(geo::Point point);

    RingControllerInputs m_in;
    RingCore m_core;
    std::unique_ptr<platform::Timer> m_tick;
    std::unique_ptr<platform::Timer> m_trim;
    RingCommits m_commits;
    RingFans m_fans;
    RingMenus m_menus;
    RingKeyboard m_keyboard;
    RingPresses m_presses;
    RingDrops m_drops;
    RingOpening m_opening;
    RingStaging m_staging;
};
