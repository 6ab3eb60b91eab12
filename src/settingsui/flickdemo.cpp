/*
 * Advances an animation by comparing frames: each timer tick computes the frame for the current
 * time, asks changed() how it differs from m_shown, and requests a repaint of that area alone.
 * paintEvent() draws m_shown, reading the clock itself only when that is empty, so the screen and
 * the next comparison agree. The guide ring and the icons' pictures are cached by still();
 * resizing, hiding and a palette or style change drop the ring picture, and the next paint then
 * rebuilds ring and icons together. While m_shown is empty, a tick repaints everything.
 */
#include "settingsui/flickdemo.h"

#include <QDateTime>
#include <QPaintEvent>
#include <QPainter>
#include <QPainterPath>

#include <cmath>
#include <numbers>

FlickDemo::Frame FlickDemo::frame(double seconds, int count, QSizeF size)
{
    Frame f;
    const double side = std::min(size.width(), size.height());
    f.centre = QPointF(size.width() / 2, size.height() / 2);
    f.radius = 0.36 * side;
    f.iconSize = 0.16 * side;
    f.lineWidth = 0.2 * side;
    const auto k = qint64(seconds / cycle);
    const double p = std::fmod(seconds, cycle) / cycle;
    const int m = count > 0 ? count : 1;
    // The second remainder keeps the index within 0 to m − 1 even for a negative k: with m = 5, k
    // = −2 gives (−2 + 5) % 5 = 3.
    f.target = int(((k % m) + m) % m);
    // Lights up at p = 0.4, shortly before the pointer stops at 0.45: x is then about 0.83 and
    // ease already about 0.995.
    f.lit = p > 0.4 && p < 0.85;
    constexpr double pi = std::numbers::pi;
    for (int i = 0; i < count; ++i) {
        const double a = pi / 2 - 2 * pi * i / m;
        f.icons.append(QPointF(f.centre.x() + f.radius * std::cos(a), f.centre.y() - f.radius * std::sin(a)));
    }
    const double x = (p - 0.15) / 0.3;
    const double ease = x <= 0 ? 0 : 1 - std::pow(1 - std::min(x, 1.0), 3);
    const double back = p < 0.85 ? 1 : 1 - (p - 0.85) / 0.15;
    f.reach = 0.78 * f.radius * ease * back;
    const double a = pi / 2 - 2 * pi * f.target / m;
    f.pointer = QPointF(f.centre.x() + f.reach * std::cos(a) + 4, f.centre.y() - f.reach * std::sin(a) + 8);
    return f;
}

QRectF FlickDemo::changed(const Frame &before, const Frame &after)
{
    // The arrow spans 12 × 19 points around its centre; a point of margin covers its outline.
    const auto arrowBox = [](QPointF centre) { return QRectF(centre - QPointF(7, 10.5), QSizeF(14, 21)); };
    // A lit icon is 1.3 times as large, with a glow 6 points beyond it.
    const auto litBox = [](const Frame &f) {
        if (!f.lit || f.target >= f.icons.size())
            return QRectF();
        // For an icon of 36.8 points: 23.92 for half the lit size, 6 for the glow and 1 of margin,
        // so r is 30.92.
        const double r = f.iconSize * 1.3 / 2 + 7;
        return QRectF(f.icons[f.target] - QPointF(r, r), QSizeF(2 * r, 2 * r));
    };
    QRectF dirty;
    if (before.pointer != after.pointer)
        dirty = arrowBox(before.pointer) | arrowBox(after.pointer);
    // Covers the icon that goes out as well as the one that lights up; a frame with nothing lit
    // adds an empty box.
    if (before.lit != after.lit || before.target != after.target)
        dirty |= litBox(before) | litBox(after);
    // A lit icon under the moving arrow shows through where the arrow was.
    if (!dirty.isEmpty() && dirty.intersects(litBox(after)))
        dirty |= litBox(after);
    return dirty;
}

FlickDemo::FlickDemo(QList<QIcon> icons, std::function<double()> clock, QWidget *parent)
    : QWidget(parent), m_icons(std::move(icons)), m_clock(std::move(clock))
{
    if (!m_clock) {
        m_clock = [] {
            static const QDateTime reference(QDate(2001, 1, 1), QTime(0, 0), Qt::UTC);
            return reference.msecsTo(QDateTime::currentDateTimeUtc()) / 1000.0;
        };
    }
    setMinimumSize(230, 238);
    m_frames.setInterval(16);
    connect(&m_frames, &QTimer::timeout, this, &FlickDemo::advance);
}

QRectF FlickDemo::area() const
{
    // The 230-point square, with 4 points above and below.
    return QRectF(rect()).adjusted(0, 4, 0, -4);
}

void FlickDemo::advance()
{
    const QRectF a = area();
    const Frame next = frame(m_clock(), int(m_icons.size()), a.size());
    if (!m_shown) {
        update();
    } else if (const QRectF dirty = changed(*m_shown, next); !dirty.isEmpty()) {
        // changed() works in frame coordinates, whose origin lies 4 points below the widget's top;
        // aligning rounds outward, so no partly covered pixel is missed.
        update(dirty.translated(a.topLeft()).toAlignedRect());
    }
    m_shown = next;
}

void FlickDemo::showEvent(QShowEvent *)
{
    m_shown.reset();
    m_frames.start();
}

void FlickDemo::hideEvent(QHideEvent *)
{
    m_frames.stop();
    // The pictures are made again when the page shows; a hidden guide keeps no copy of them.
    m_still = QPixmap();
    m_iconPictures.clear();
    m_litPictures.clear();
}

void FlickDemo::resizeEvent(QResizeEvent *)
{
    m_still = QPixmap();
    // The old frame's positions belong to the old size and must not be compared with new ones.
    m_shown.reset();
}

void FlickDemo::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::StyleChange) {
        // The ring's colour comes from the palette, so the picture is stale. m_shown stays, since
        // the geometry does not depend on colours.
        m_still = QPixmap();
        update();
    }
    QWidget::changeEvent(event);
}

const QPixmap &FlickDemo::still()
{
    const qreal ratio = devicePixelRatioF();
    // A different pixel ratio, as after a move to another screen, also forces a rebuild.
    if (!m_still.isNull() && m_still.devicePixelRatio() == ratio)
        return m_still;
    const QRectF a = area();
    // Sized in device pixels, 345 for 230 points at a ratio of 1.5; the ratio set next lets the
    // painter keep using points.
    m_still = QPixmap((a.size() * ratio).toSize());
    m_still.setDevicePixelRatio(ratio);
    m_still.fill(Qt::transparent);
    QPainter p(&m_still);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    // Only the centre, radius and sizes are used here, and those do not depend on the time.
    const Frame f = frame(0, int(m_icons.size()), a.size());
    QColor ring = palette().color(QPalette::PlaceholderText);
    ring.setAlphaF(0.25f);
    p.setPen(QPen(ring, f.lineWidth, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(f.centre, f.radius, f.radius);
    m_iconPictures.clear();
    m_litPictures.clear();
    for (const QIcon &icon : std::as_const(m_icons)) {
        m_iconPictures.append(icon.pixmap(QSize(int(f.iconSize), int(f.iconSize)), ratio));
        m_litPictures.append(icon.pixmap(QSize(int(f.iconSize * 1.3), int(f.iconSize * 1.3)), ratio));
    }
    return m_still;
}

void FlickDemo::paintEvent(QPaintEvent *event)
{
    QPainter p(this);
    // Set before the translation below, because the region is in widget coordinates.
    p.setClipRegion(event->region());
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    const QRectF a = area();
    p.translate(a.topLeft());
    // A paint before the first tick (the window's first exposure) draws the frame of now, which the next
    // tick then compares with.
    if (!m_shown)
        m_shown = frame(m_clock(), int(m_icons.size()), a.size());
    const Frame f = *m_shown;
    // Has to run before the loop, since still() also fills the icon pictures read there.
    p.drawPixmap(QPointF(0, 0), still());

    for (int i = 0; i < f.icons.size() && i < m_iconPictures.size(); ++i) {
        const bool lit = f.lit && i == f.target;
        const double size = f.iconSize * (lit ? 1.3 : 1.0);
        const QRectF box(f.icons[i] - QPointF(size / 2, size / 2), QSizeF(size, size));
        // Skips icons outside the area being repainted; the 7 pixels leave room for the glow.
        if (!event->region().intersects(box.translated(a.topLeft()).toAlignedRect().adjusted(-7, -7, 7, 7)))
            continue;
        if (lit) {
            QColor glow = palette().color(QPalette::Highlight);
            glow.setAlphaF(0.5f);
            p.setPen(Qt::NoPen);
            p.setBrush(glow);
            p.drawEllipse(box.center(), size / 2 + 6, size / 2 + 6);
        }
        p.drawPixmap(box, lit ? m_litPictures[i] : m_iconPictures[i], QRectF());
    }

    // The standard arrow pointer, 12 by 19 points, centred where the frame puts it.
    QPainterPath arrow;
    arrow.moveTo(0, 0);
    arrow.lineTo(0, 16);
    arrow.lineTo(4, 12);
    arrow.lineTo(7, 19);
    arrow.lineTo(9.5, 18);
    arrow.lineTo(6.5, 11.5);
    arrow.lineTo(12, 11.5);
    arrow.closeSubpath();
    p.translate(f.pointer - QPointF(6, 9.5));
    p.setPen(QPen(Qt::white, 1.2));
    p.setBrush(Qt::black);
    p.drawPath(arrow);
}
