#pragma once

#include "geo/point.h"
#include "platform/screens.h"
#include "platform/timer.h"
#include "ringview/looks/ringlook.h"
#include "ringview/ringlayout.h"

#include <QTimer>
#include <QWidget>

#include <functional>
#include <memory>

class RingStage;
class RingView;

// The ring's own window: as large as the screen under the pointer, above every other window, never taking
// the focus from the app the user works in. Its content is the ring stage (the frosted backdrop and the
// ring view). While the ring is open the panel holds the keyboard and the pointer, as a popup menu does, so
// keys reach the ring although the app in front stays the active one.
//
// Hiding takes two steps: the ring disappears at once (the view stops drawing, the backdrop clears, the
// grab is released, and the window is taken off the screen with one request, without waiting for the
// toolkit), and the toolkit hides the window 0.05 s later; showing again inside that time keeps it and puts it
// back on the screen.
//
// Translucency: where a compositing manager runs, the panel is a translucent window and only the ring and
// its backdrop cover the screen. Where none runs, a window cannot be see-through, so the panel is shaped to
// what the ring draws and paints there the screen it captured just before it covered it: the ring's square,
// once per opening, and a part beside it when the ring draws further out (window chips, a preview); the
// rest of the screen is not the panel's and shows itself.
class RingPanel final : public QWidget {
    Q_OBJECT

public:
    static constexpr int hideDelayMs = 50;

    // `timer` replaces the main-loop timer of the delayed hide (tests).
    explicit RingPanel(std::unique_ptr<platform::Timer> timer = nullptr);
    ~RingPanel() override;

    RingView *ringView() const;
    RingStage *stage() const { return m_stage; }

    // Prepares the panel for a new ring on `screen`; `center` is the ring centre in screen coordinates
    // (system geometry), already kept inside the screen by the caller.
    void configure(const RingLayout &layout, const platform::ScreenInfo &screen, geo::Point center, LookRef look, bool dark);
    // The alpha of the backdrop, which the owner ramps up while the ring appears.
    void setBlurAlpha(double alpha);
    // Hides the ring at once and the window a moment later; releases the keyboard and pointer.
    void orderOut();
    // Shows the panel (again), cancelling a pending hide. Leaves ignoresMouseEvents as it is.
    void orderFrontRegardless();
    // Takes the keyboard and the pointer for the ring and gives the ring view the keyboard focus. False
    // when another program holds them; the ring then still shows and works with the pointer.
    [[nodiscard]] bool makeKey();
    // Whether the panel holds the keyboard and the pointer now.
    bool holdsInput() const;

    void setIgnoresMouseEvents(bool ignores);
    bool ignoresMouseEvents() const { return m_ignoresMouse; }
    // Between orderOut() and the real hide.
    bool isHiding() const { return m_timer->isActive(); }
    // The frame the panel was configured with, in system geometry.
    geo::Rect frame() const { return m_frame; }
    // Whether the last configure found a compositor (the panel is see-through) or painted the capture.
    bool isTranslucent() const { return m_translucent; }

signals:
    // The ring was closed for the owner: the main thread stalled and the watchdog took the panel off the
    // screen. The owner closes the ring as it does for Esc.
    void forcedClose();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void releaseInput();
    void captureDesktop(const platform::ScreenInfo &screen, const RingLayout &layout, geo::Point center);
    // Without a compositor: the ring's square of the screen (`square` in system geometry, `local` in the
    // panel's).
    void captureSquare(const geo::Rect &square, const geo::Rect &local);
    // Without a compositor: widens the panel's shape to `area` (the ring view's points the last frame drew),
    // capturing first the screen where the panel did not cover it yet.
    void cover(const geo::Rect &area);
    QRect toWidget(const geo::Rect &local) const;

    RingStage *m_stage = nullptr;
    std::unique_ptr<platform::Timer> m_timer;
    QTimer m_alive; // ticks the grab's watchdog while input is held
    geo::Rect m_frame;
    bool m_ignoresMouse = false;
    bool m_translucent = true;
    bool m_forwardingKey = false;
    bool m_takenOff = false; // off the screen, the toolkit's hide still to come
    QRegion m_covered; // without a compositor: the panel's shape, all of it painted with the screen it covers
    // The square to capture at the panel's first paint, before anything of it is drawn (see captureDesktop).
    struct PendingSquare {
        geo::Rect square;
        geo::Rect local;
    };
    std::optional<PendingSquare> m_pendingSquare;
};
