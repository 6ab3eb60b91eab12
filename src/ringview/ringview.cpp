/*
 * Holds the ring's view state and turns changes to it into pictures on the widget. Setters store a
 * value and mark the area it affects; the marks gather until a paint event, which draws the ring
 * and an open preview into two separate surfaces and then puts both on the widget. State
 * rectangles are y up while Qt counts down from the top, so they are flipped on the way out.
 * Laying out chips and drawing start with syncBounds(), and an area that is about to change has to
 * be read before the state does.
 */
#include "ringview/ringview.h"

#include "platform/monotonicclock.h"
#include "ringview/canvas/paintercanvas.h"
#include "ringview/chips/chipdrawing.h"
#include "ringview/chips/chiphittest.h"
#include "ringview/chips/chiplayout.h"
#include "ringview/ringrender.h"

#include <QColorSpace>
#include <QMetaMethod>
#include <QPainter>

#include <cmath>

// The largest surface asked for so far by updateContent(), in bytes, shared by all views.
qint64 RingView::largestBitmap = 0;

namespace {

// Premultiplied ARGB, four bytes a pixel.
constexpr qint64 bytesPerPixel = 4;

geo::Rect grown(const geo::Rect &r, double by)
{
    return r.insetBy(-by, -by);
}

// The smallest rectangle with whole-point edges that holds `r`.
geo::Rect integral(const geo::Rect &r)
{
    if (r.isEmpty())
        return {};
    // Edges are rounded outwards: 10.3 to 20.2 becomes 10 to 21, so nothing at the rim is cut off.
    const double x0 = std::floor(r.minX()), y0 = std::floor(r.minY());
    return {x0, y0, std::ceil(r.maxX()) - x0, std::ceil(r.maxY()) - y0};
}

} // namespace

RingView::RingView(QWidget *parent, Clock clock) : QWidget(parent), m_clock(clock ? std::move(clock) : platform::monotonic::seconds)
{
    setAcceptDrops(true);
    setFocusPolicy(Qt::StrongFocus);
    // The ring is translucent, so Qt must still paint the parent beneath it; an opaque widget
    // would keep the stage's backdrop from being drawn there.
    setAttribute(Qt::WA_OpaquePaintEvent, false);
    syncBounds();
}

RingView::~RingView() = default;

// ---- observed state

void RingView::setWindowCounts(const QList<int> &counts)
{
    // This setter and the ones down to setProgress() request a redraw even for an equal value; the
    // later ones return early instead.
    m_s.windowCounts = counts;
    invalidate();
}

void RingView::setNotificationBadges(const QList<std::optional<QString>> &badges)
{
    m_s.notificationBadges = badges;
    invalidate();
}

void RingView::setSearchText(const std::optional<QString> &text)
{
    m_s.searchText = text;
    invalidate();
}

void RingView::setNamingText(const std::optional<QString> &text, qsizetype caret, qsizetype anchor)
{
    m_s.namingText = text;
    // Stored as given: RingRender::centreTexts() reads negative values and cuts those beyond the
    // end of the name.
    m_s.namingCaret = caret;
    m_s.namingAnchor = anchor;
    invalidate();
}

void RingView::setSearchFound(bool found)
{
    m_s.searchFound = found;
    invalidate();
}

void RingView::setDimmedApps(const QSet<int> &dimmed)
{
    m_s.dimmedApps = dimmed;
    invalidate();
}

void RingView::setProgress(double progress)
{
    m_s.progress = progress;
    invalidate();
}

void RingView::setIconDrag(const std::optional<IconDrag> &drag)
{
    if (drag == m_s.iconDrag)
        return;
    // The lifted icon leaves its old square too.
    if (m_s.iconDrag)
        markDirty(geo::Rect::centered(m_s.iconDrag->point, liftedIconSquare));
    m_s.iconDrag = drag;
    // The pointer may be outside the ring and the chips, which is all that invalidate() marks, so
    // the new square is marked separately.
    if (drag)
        markDirty(geo::Rect::centered(drag->point, liftedIconSquare));
    invalidate();
}

void RingView::setSelectedApp(std::optional<int> slot)
{
    if (slot == m_s.selectedApp)
        return;
    m_s.selectedApp = slot;
    invalidate();
}

void RingView::setSelectedChip(std::optional<int> chip)
{
    if (chip == m_s.selectedChip)
        return;
    // The old preview's area must be cleared as well as the new one drawn.
    const geo::Rect before = chipsArea();
    m_s.selectedChip = chip;
    // The magnify animation counts from this moment, so it starts over with each new selection.
    m_s.chipSelectedAt = now();
    markDirty(before);
    invalidate();
}

void RingView::setNotice(const std::optional<QString> &notice)
{
    if (notice == m_s.notice)
        return;
    m_s.notice = notice;
    invalidate();
}

// ---- chips

void RingView::showChips(const QList<WindowChip> &chips, int app, bool inOrder)
{
    // The layout below depends on the view's size, so the bounds are brought up to date first.
    syncBounds();
    if (chips.isEmpty()) {
        hideChips();
        return;
    }
    const geo::Rect before = chipsArea();
    // Read before the layout changes the state. If a chip was selected, its start time is renewed
    // afterwards.
    const bool hadSelection = m_s.selectedChip.has_value();
    ChipLayout::show(m_s, chips, app, inOrder);
    if (hadSelection)
        m_s.chipSelectedAt = now();
    markDirty(before);
    invalidate();
}

void RingView::hideChips()
{
    if (m_s.chips.isEmpty())
        return;
    const geo::Rect before = chipsArea();
    const bool hadSelection = m_s.selectedChip.has_value();
    ChipLayout::hide(m_s);
    if (hadSelection)
        m_s.chipSelectedAt = now();
    // Marks just the area the chips covered, measured before they were removed.
    markDirty(before);
}

bool RingView::hasThumbnailChips() const { return ChipLayout::hasThumbnailChips(m_s); }
geo::Rect RingView::chipsBounds() const { return ChipLayout::chipsBounds(m_s); }
std::optional<int> RingView::chipIndex(geo::Point point, double reach) const
{
    syncBounds();
    return ChipHitTest::chipIndex(m_s, point, reach);
}
QList<int> RingView::chipsInKeyOrder() const { return ChipHitTest::keyOrder(m_s); }
bool RingView::chipsAreInColumn() const { return m_s.activeLayout == WindowLayout::column; }
// The arc layout alone is not enough: unlike chipsAreInColumn(), this also needs chips to be
// there.
bool RingView::chipsOnArc() const { return m_s.activeLayout == WindowLayout::arc && !m_s.chips.isEmpty(); }
std::optional<int> RingView::chipNearestApp() const { return ChipHitTest::nearestApp(m_s); }
int RingView::memberChipCount() const { return ChipHitTest::memberChipCount(m_s); }
double RingView::arcAngle(geo::Point point) const { return ChipHitTest::arcAngle(m_s, point); }
int RingView::arcInsertion(geo::Point point) const { return ChipHitTest::arcInsertion(m_s, point); }

void RingView::thumbnailsChanged()
{
    // Thumbnails appear on chips, so without chips there is nothing to redraw.
    if (!m_s.chips.isEmpty())
        invalidate();
}

geo::Rect RingView::magnifiedFrame(int index) const { syncBounds(); return MagnifiedPreview::magnifiedFrame(m_s, index); }
std::optional<MagnifiedPreview::Open> RingView::openPreview() const { return MagnifiedPreview::openPreview(m_s, now()); }
geo::Rect RingView::chipsBaseRect() const { return MagnifiedPreview::chipsBaseRect(m_s); }

void RingView::advanceAnimations()
{
    // Marking the area is enough to move the animation on, because the next paint works out the
    // preview's rectangle from the clock. The redraw counter is left alone.
    if (MagnifiedPreview::animating(m_s, now()))
        markDirty(chipsArea());
}

// ---- redraw requests

geo::Rect RingView::chipsArea() const
{
    syncBounds();
    // The result depends on the time and the selection, so a caller that wants the old area must
    // ask before changing either.
    return MagnifiedPreview::chipsArea(m_s, now());
}

void RingView::markDirty(const geo::Rect &rect)
{
    if (rect.isEmpty())
        return;
    m_marked = m_marked.united(rect);
    const double h = height();
    // In a view 400 high, a rectangle from y 100 to 150 becomes one with its top at 250 and a
    // height of 50. Fractions are rounded outwards.
    const QRect r = QRectF(rect.minX(), h - rect.maxY(), rect.width(), rect.height()).toAlignedRect();
    // Kept next to Qt's own update region so that displayIfNeeded() can paint the same area at
    // once.
    m_pending += r;
    update(r);
}

void RingView::invalidate()
{
    // Counts requests, not paints: Qt merges several updates into one paint event.
    ++m_redrawRequests;
    markDirty(grown(m_s.ringRect(), ringMargin));
    if (!m_s.chips.isEmpty())
        markDirty(chipsArea());
}

void RingView::resizeEvent(QResizeEvent *event)
{
    syncBounds();
    QWidget::resizeEvent(event);
}

// ---- drawing

geo::Rect RingView::drawingArea() const
{
    geo::Rect area = grown(m_s.ringRect(), ringMargin);
    // The base rectangle leaves out the open preview, which has a surface of its own, so
    // magnifying a chip does not enlarge the ring's surface.
    if (!m_s.chips.isEmpty())
        area = area.united(chipsBaseRect());
    if (m_s.iconDrag)
        area = area.united(geo::Rect::centered(m_s.iconDrag->point, liftedIconSquare));
    return integral(area.intersected(m_s.bounds));
}

void RingView::drawFrame(Canvas &canvas) const
{
    syncBounds();
    RingRender::render(canvas, m_s, true, now());
}

QImage RingView::offscreenPicture(double scale, geo::Rect *areaOut) const
{
    syncBounds();
    geo::Rect area = grown(m_s.ringRect(), ringMargin);
    // One picture holds everything here, so the area includes the open preview, unlike
    // drawingArea().
    if (!m_s.chips.isEmpty())
        area = area.united(chipsArea());
    area = integral(area.intersected(m_s.bounds));
    // Set before the checks for an empty area or a failed image, so the caller learns the area
    // even when the result is null.
    if (areaOut)
        *areaOut = area;
    if (area.isEmpty())
        return {};
    QImage image(int(area.width() * scale), int(area.height() * scale), QImage::Format_ARGB32_Premultiplied);
    if (image.isNull())
        return {};
    image.setColorSpace(QColorSpace::SRgb);
    image.setDevicePixelRatio(scale);
    image.fill(Qt::transparent);
    // The clock is read once, so all parts of the picture show the same moment.
    const double t = now();
    // Drawn where the display pass draws, so that what it loads (fonts, glyphs) is there for the ring.
    PainterCanvas::paintSerially([&] {
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        // Moves the area's top-left corner to the picture's origin: with bounds 400 high and an
        // area that starts at x 50 and ends at y 380, the shift is −50 and −20.
        painter.translate(-area.minX(), -(m_s.bounds.height() - area.maxY()));
        PainterCanvas canvas(painter, m_s.bounds.height());
        RingRender::render(canvas, m_s, true, t);
    });
    return image;
}

void RingView::releaseContent()
{
    // An empty list goes out first, so listeners do not keep glass pieces of a ring that is no
    // longer shown.
    handOffGlass({});
    m_surfaces.release();
    m_previewSurfaces.release();
    // These pictures are not kept per view, so releasing them affects other ring views as well.
    PainterCanvas::releaseKeptPictures();
    m_contentArea = {};
    m_previewArea = {};
}

void RingView::handOffGlass(const std::shared_ptr<GlassShapes> &glass)
{
    emit glassCollected(glass ? glass->pieces : QList<GlassPiece>{});
}

void RingView::displayIfNeeded()
{
    // Paints right away instead of waiting for the event loop, and does nothing when no area is
    // marked.
    if (!m_pending.isEmpty())
        repaint(m_pending);
}

void RingView::paintEvent(QPaintEvent *)
{
    // Cleared before drawing, so that anything marked during the paint counts towards the next
    // one.
    m_pending = QRegion();
    // A hidden or suspended view gives its surfaces back and paints nothing.
    if (!isVisible() || m_suspended) {
        releaseContent();
        return;
    }
    updateContent(devicePixelRatioF() > 0 ? devicePixelRatioF() : 2);
    // Sent when the surfaces are ready but before they are put on the widget.
    emit contentDrawn(m_contentArea.united(m_previewArea));
    const double h = height();
    QPainter widget(this);
    if (const SurfacePool::Surface &ring = m_surfaces.shown()) {
        const geo::Rect a = m_contentArea;
        // Over, not a copy: the stage has already painted the blurred backdrop under the ring.
        widget.drawImage(QRectF(a.minX(), h - a.maxY(), a.width(), a.height()), *ring);
    }
    if (const SurfacePool::Surface &preview = m_previewSurfaces.shown()) {
        const geo::Rect a = m_previewArea;
        widget.drawImage(QRectF(a.minX(), h - a.maxY(), a.width(), a.height()), *preview);
    }
}

void RingView::updateContent(double scale)
{
    syncBounds();
    // The ring and the preview use the same time, so both layers belong to one moment of the
    // animation.
    const double t = now();
    const geo::Rect area = drawingArea();
    const std::optional<MagnifiedPreview::Open> open = MagnifiedPreview::openPreview(m_s, t);
    // Glass pieces are collected only while something is connected to the signal; otherwise the
    // drawing gets a null pointer.
    auto glass = isSignalConnected(QMetaMethod::fromSignal(&RingView::glassCollected)) ? std::make_shared<GlassShapes>()
                                                                                       : std::shared_ptr<GlassShapes>();
    const double h = m_s.bounds.height();

    auto drawInto = [&](SurfacePool &pool, const geo::Rect &a, auto &&draw) -> SurfacePool::Surface {
        const int W = int(a.width() * scale), H = int(a.height() * scale);
        // 300 by 200 points at scale 2 make 600 × 400 × 4 = 960000 bytes. The width is widened
        // first so that the product cannot overflow an int.
        largestBitmap = std::max(largestBitmap, qint64(W) * H * bytesPerPixel);
        SurfacePool::Surface surface = pool.surface(W, H);
        if (!surface)
            return {};
        surface->setDevicePixelRatio(scale);
        // Drawn on one pool thread while this one waits: the raster engine would otherwise hand each larger
        // fill of the frame to other threads, and those hand-overs cost more than the ring's shapes.
        PainterCanvas::paintSerially([&] {
            // A surface from the pool may still hold an earlier frame, which would show through
            // the translucent parts.
            surface->fill(Qt::transparent);
            QPainter p(surface.get());
            p.setRenderHint(QPainter::Antialiasing);
            p.setRenderHint(QPainter::SmoothPixmapTransform);
            p.translate(-a.minX(), -(h - a.maxY()));
            PainterCanvas canvas(p, h);
            draw(canvas);
        });
        return surface;
    };

    SurfacePool::Surface surface;
    // The preview is switched off in this pass because its card goes into a second surface below.
    if (!area.isEmpty())
        surface = drawInto(m_surfaces, area, [&](Canvas &c) { RingRender::render(c, m_s, false, t, glass); });
    // Reached for an empty area as well as for a surface that could not be had; both layers are
    // dropped, so paintEvent() finds nothing to draw.
    if (!surface) {
        releaseContent();
        handOffGlass(glass);
        return;
    }
    // Surface and area change together, since paintEvent() places the one by the other.
    m_surfaces.setShown(surface);
    m_contentArea = area;

    if (!open) {
        m_previewSurfaces.release();
        m_previewArea = {};
    } else {
        // When the preview cannot be drawn, its layer keeps what it showed.
        const geo::Rect pa = integral(grown(open->rect, previewMargin).intersected(m_s.bounds));
        if (!pa.isEmpty()) {
            // The scene carries the same glass list as the ring's pass, so the card's pieces can
            // join the ring's.
            const RingScene scene = RingRender::scene(m_s, glass);
            if (SurfacePool::Surface ps = drawInto(m_previewSurfaces, pa, [&](Canvas &c) {
                    ChipDrawing::drawCard(c, m_s, open->index, open->rect, true, scene);
                })) {
                m_previewSurfaces.setShown(ps);
                m_previewArea = pa;
            }
        }
    }
    // Handed over after both passes, so listeners get the pieces of the ring and the card in one
    // signal.
    handOffGlass(glass);
}
