#include "ringview/ringpanel.h"

#include "platform/inputgrab.h"
#include "platform/registry.h"
#include "platform/screencapture.h"
#include "platform/screengeometry.h"
#include "ringview/canvas/paintthread.h"
#include "ringview/ringstage.h"
#include "ringview/ringview.h"

#include <QBackingStore>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QPainter>
#include <QPointer>

#include <algorithm>
#include <cmath>
#include <utility>

RingPanel::RingPanel(std::unique_ptr<platform::Timer> timer)
    : QWidget(nullptr, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::WindowDoesNotAcceptFocus
                           | Qt::X11BypassWindowManagerHint),
      m_stage(new RingStage(this)), m_timer(timer ? std::move(timer) : platform::makeMainLoopTimer())
{
    // Override-redirect like a popup menu: the window manager neither places, frames, stacks nor focuses
    // the panel, so the app in front keeps _NET_ACTIVE_WINDOW and the panel covers docks and panels too.
    setAttribute(Qt::WA_TranslucentBackground);
    setAttribute(Qt::WA_ShowWithoutActivating);
    setAttribute(Qt::WA_X11NetWmWindowTypeUtility);
    setAttribute(Qt::WA_QuitOnClose, false);
    setFocusPolicy(Qt::NoFocus);
    // Files dragged onto the ring land on the ring view.
    ringView()->setAcceptDrops(true);
    // Queued: the shape changes between frames, not inside the paint that found it too small.
    connect(ringView(), &RingView::contentDrawn, this, &RingPanel::cover, Qt::QueuedConnection);
    m_alive.setInterval(platform::InputGrab::stallLimitMs / 4);
    connect(&m_alive, &QTimer::timeout, this, [] { platform::service<platform::InputGrab>().tick(); });
}

RingPanel::~RingPanel()
{
    releaseInput();
}

RingView *RingPanel::ringView() const
{
    return m_stage->ringView();
}

void RingPanel::captureDesktop(const platform::ScreenInfo &screen, const RingLayout &layout, geo::Point center)
{
    platform::ScreenCapture *capture = &platform::service<platform::ScreenCapture>();
    m_translucent = capture->compositing();
    // Only the square the backdrop can cover: the larger of the disc and the veil; without a compositor also
    // all the ring view draws of the ring (the panel is shaped to it).
    const double drawn = m_translucent ? 0 : layout.size / 2 + RingView::ringMargin;
    const double r = std::max({layout.outerRadius(), layout.radius + 0.75 * layout.iconSize, drawn}) + 2;
    // On whole pixels: the picture, where it is drawn and the shape below then cover the same pixels, and no
    // edge of the shape is left half painted.
    const geo::Rect wanted = geo::Rect(center.x - r, center.y - r, 2 * r, 2 * r).intersected(screen.frame);
    const double left = std::floor(wanted.minX()), bottom = std::floor(wanted.minY());
    const geo::Rect square = wanted.isEmpty() ? wanted
                                              : geo::Rect(left, bottom, std::ceil(wanted.maxX()) - left,
                                                          std::ceil(wanted.maxY()) - bottom)
                                                    .intersected(screen.frame);
    const geo::Rect local = square.offsetBy(-screen.frame.minX(), -screen.frame.minY());
    // A panel still on screen would capture itself, and one that is going away the ring it has just put away
    // (its last frame can still be on the screen, or in the compositor's): it keeps the picture it has, and
    // while going away it does so when that picture holds the new ring's square.
    if (isVisible() && (!isHiding() || m_stage->desktopArea().contains(local)))
        return;
    m_pendingSquare.reset();
    if (m_translucent) {
        const auto picture = square.isEmpty() ? std::nullopt : capture->capture(square);
        m_stage->setDesktop(picture.value_or(QImage()), local, false);
        m_covered = {};
        clearMask();
        return;
    }
    // Without a compositor the panel paints the screen behind the ring, and only where the ring draws: the
    // window is shaped to the ring's square, and grows with what the ring draws beyond it (cover).
    m_covered = QRegion(toWidget(local));
    setMask(m_covered);
    // A panel that leaves the screen under it as it was until it paints lets even the square wait until the
    // panel is up: the capture is then off the path from the trigger to the ring on screen.
    if (!isVisible() && capture->keepsScreenUntilPainted(winId())) {
        m_pendingSquare = PendingSquare{square, local};
        return;
    }
    captureSquare(square, local);
}

QRect RingPanel::toWidget(const geo::Rect &local) const
{
    return QRect(int(std::floor(local.minX())), int(std::floor(m_frame.height() - local.maxY())),
                 int(std::ceil(local.width())), int(std::ceil(local.height())));
}

void RingPanel::captureSquare(const geo::Rect &square, const geo::Rect &local)
{
    const auto picture = square.isEmpty() ? std::nullopt : platform::service<platform::ScreenCapture>().capture(square);
    m_stage->setDesktop(picture.value_or(QImage()), local, true);
}

void RingPanel::cover(const geo::Rect &area)
{
    if (m_translucent || m_covered.isEmpty() || m_pendingSquare || !isVisible() || isHiding() || area.isEmpty())
        return;
    const QRegion missing = QRegion(toWidget(area).intersected(rect())) - m_covered;
    if (missing.isEmpty())
        return;
    // Outside the shape the screen still shows what lies under the panel: taken there before the shape
    // covers it. A part the window system refuses is covered all the same and shows the tint alone.
    for (const QRect &part : missing) {
        const geo::Rect local(part.x(), m_frame.height() - part.y() - part.height(), part.width(), part.height());
        const auto picture =
            platform::service<platform::ScreenCapture>().capture(local.offsetBy(m_frame.minX(), m_frame.minY()));
        m_stage->addDesktopPart(picture.value_or(QImage()), local);
    }
    m_covered += missing;
    setMask(m_covered);
    m_stage->update(missing);
}

void RingPanel::configure(const RingLayout &layout, const platform::ScreenInfo &screen, geo::Point center, LookRef look,
                          bool dark)
{
    RingView *view = ringView();
    const LookBackdrop backdrop = look->backdrop();
    view->setLook(std::move(look));
    view->setDark(dark);

    m_frame = screen.frame;
    captureDesktop(screen, layout, center);
    setGeometry(platform::screens::fromSystem(screen.frame));
    m_stage->setGeometry(rect());
    view->setGeometry(m_stage->rect());

    view->setLayout(layout);
    view->setRingCenter(center - screen.frame.origin);
    const geo::Rect visible = screen.visibleFrame.offsetBy(-screen.frame.minX(), -screen.frame.minY());
    view->setPlacementBounds(visible.insetBy(8, 8));
    view->hideChips();
    view->update();

    m_stage->setBackdrop(backdrop, true);
}

void RingPanel::setBlurAlpha(double alpha)
{
    m_stage->setBackdropAlpha(alpha);
}

void RingPanel::setIgnoresMouseEvents(bool ignores)
{
    m_ignoresMouse = ignores;
    m_stage->setAttribute(Qt::WA_TransparentForMouseEvents, ignores);
}

void RingPanel::orderOut()
{
    setIgnoresMouseEvents(true);
    releaseInput();
    RingView *view = ringView();
    view->setSuspended(true);
    view->releaseContent();
    m_stage->clearBackdrop();
    // Off the screen at once, with one request to the display server rather than a paint of the whole
    // window that a busy machine makes slow; the toolkit's own hide follows with the delay.
    if (isVisible() && !m_takenOff) {
        platform::service<platform::InputGrab>().takeOff(winId());
        m_takenOff = true;
    }
    QPointer<RingPanel> self(this);
    m_timer->start(hideDelayMs, false, [self] {
        if (!self)
            return;
        self->hide();
        self->m_stage->clearDesktop();
        self->m_covered = {};
        // The window's screen-sized picture (several megabytes, shared with the X server) is kept by the
        // toolkit while the window is hidden; shrunk to nothing, it is made again at the next opening's first
        // paint, which draws the whole panel anyway.
        if (QBackingStore *store = self->backingStore())
            store->resize(QSize(1, 1));
    });
}

void RingPanel::orderFrontRegardless()
{
    m_timer->stop();
    ringView()->setSuspended(false);
    ringView()->update();
    // Also a panel taken off the screen while its hide is pending is put back: the toolkit still counts it
    // shown.
    if (!isVisible() || m_takenOff) {
        m_takenOff = false;
        // The ring is made key right after it comes up: the devices are asked for together with the map, so
        // that a key typed the moment the ring appears does not go to the app behind it.
        platform::service<platform::InputGrab>().mapAndAsk(winId());
    }
    show();
    raise();
}

bool RingPanel::makeKey()
{
    ringView()->setFocus(Qt::OtherFocusReason);
    // Taken anew also while held: a pop-up menu shown over the ring held them since, and has let them go.
    platform::InputGrab *grab = &platform::service<platform::InputGrab>();
    // The main thread waits for every frame the paint thread draws: its waits for a processor are a busy
    // machine's, not a stall.
    if (const std::optional<qint64> painter = PaintThread::threadId())
        grab->waitsOn(*painter);
    if (!grab->grab(winId())) {
        releaseInput();
        return false;
    }
    QPointer<RingPanel> self(this);
    grab->onStall = [self] {
        if (!self)
            return;
        self->orderOut();
        emit self->forcedClose();
    };
    m_alive.start();
    return true;
}

bool RingPanel::holdsInput() const
{
    return m_alive.isActive() && platform::service<platform::InputGrab>().isHeld();
}

void RingPanel::releaseInput()
{
    if (!m_alive.isActive())
        return;
    m_alive.stop();
    platform::service<platform::InputGrab>().release();
}

void RingPanel::keyPressEvent(QKeyEvent *event)
{
    // Keys arrive here first when the ring view has not got the focus inside the panel; when it has, this
    // is a key it left alone on its way up, which must not go round again.
    if (focusWidget() == ringView() || m_forwardingKey)
        return event->ignore();
    m_forwardingKey = true;
    QCoreApplication::sendEvent(ringView(), event);
    m_forwardingKey = false;
}

void RingPanel::paintEvent(QPaintEvent *event)
{
    // The first frame, before anything of it is drawn (the panel paints before its children): what is on the
    // screen under the panel is still what was there before it came up.
    if (m_pendingSquare) {
        const PendingSquare pending = *std::exchange(m_pendingSquare, std::nullopt);
        captureSquare(pending.square, pending.local);
    }
    QWidget::paintEvent(event);
}

void RingPanel::hideEvent(QHideEvent *event)
{
    // However the window goes away, it must not keep the keyboard and the pointer.
    releaseInput();
    m_pendingSquare.reset();
    m_takenOff = false;
    QWidget::hideEvent(event);
}
