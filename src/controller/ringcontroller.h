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
// It is made from one struct of inputs (RingControllerInputs, filled in app/) and keeps them; each part is
// handed only its slice of them. The one state record lives in the core (RingCore), which pushes what the
// ring shows to the view and keeps what it showed; parts read the record and change shared state through the
// core's accessors, and keep what is theirs alone. The controller itself opens, fills, ticks, commits and
// closes; its parts take the rest: filling an opening and the click shields (RingOpening), the fan-outs and
// their loads (RingFans), right-click menus and naming (RingMenus), keys and search (RingKeyboard), presses
// and icon drags (RingPresses), file drops (RingDrops), carrying out a pick (RingCommits) and the hooks of
// scripted demos (RingStaging). The parts reach the ring's own moves (close, refill, commit) through
// RingActions. What the ring does for others is announced as signals: the controller's own below, a pick's
// effects on other apps by RingCommits. One instance lives as long as the ring process.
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

    // What a pick does to other apps, announced by its signals once the ring has closed.
    RingCommits &commits() { return m_commits; }
    // The window pictures the fan-outs want, announced by its signals.
    RingFans &fans() { return m_fans; }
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

signals:
    // The ring opened held (false), or opened or became sticky (true).
    void opened(bool sticky);
    // A choice was carried out.
    void picked();
    // Settings were asked for (Ctrl+comma, or "Edit in Settings…" of a ring menu).
    void settingsRequested();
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
