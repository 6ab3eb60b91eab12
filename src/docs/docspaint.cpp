/*
 * Helps the documentation pictures with text, colours, gradients and the pointer. The text
 * functions measure with TextLayout and leave the drawing to the canvas, in y-up points.
 * fillLinear goes straight to a QPainter and needs a transform such as yUp returns, taken
 * beforehand, since it replaces the painter's own for the fill. No drawing state is kept between
 * calls.
 */
#include "docs/docspaint.h"

#include "ringview/canvas/canvas.h"
#include "ringview/canvas/textlayout.h"

#include <QLinearGradient>
#include <QPainter>

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

namespace DocsPaint {

QColor named(Named colour, bool dark)
{
    struct Pair {
        QRgb light, dark;
    };
    // The familiar desktop palette: each colour a little brighter in the dark appearance.
    static constexpr std::array<Pair, 11> table{{
        {0xFF3B30, 0xFF453A}, // red
        {0xFF9500, 0xFF9F0A}, // orange
        {0xFFCC00, 0xFFD60A}, // yellow
        {0x34C759, 0x30D158}, // green
        {0x30B0C7, 0x40C8E0}, // teal
        {0x32ADE6, 0x64D2FF}, // cyan
        {0x007AFF, 0x0A84FF}, // blue
        {0x5856D6, 0x5E5CE6}, // indigo
        {0xAF52DE, 0xBF5AF2}, // purple
        {0xFF2D55, 0xFF375F}, // pink
        {0x007AFF, 0x0A84FF}, // accent: the blue
    }};
    // The enum's value is the index, so the table must keep the order of Named: teal is 4, the
    // fifth pair. The entries carry no alpha, which fromRgb ignores, so the colours are opaque.
    const Pair &p = table[size_t(colour)];
    return QColor::fromRgb(dark ? p.dark : p.light);
}

QFont font(double size, QFont::Weight weight)
{
    return TextLayout::systemFont(size, weight);
}

QFont mono(double size)
{
    QFont f = TextLayout::systemFont(size, QFont::Normal);
    f.setFamilies({QStringLiteral("DejaVu Sans Mono"), QStringLiteral("monospace")});
    f.setStyleHint(QFont::Monospace);
    return f;
}

double width(const QString &text, const QFont &font)
{
    return TextLayout::width(text, font);
}

double lineHeight(const QFont &font)
{
    return TextLayout::lineHeight(font);
}

void textIn(Canvas &canvas, const QString &text, const geo::Rect &box, const QFont &font, const QColor &color,
            Qt::Alignment alignment)
{
    canvas.text(TextLayout::lines(text, font, box.width(), 1), box, font, color, alignment);
}

void textAt(Canvas &canvas, const QString &text, geo::Point origin, const QFont &font, const QColor &color)
{
    // Rounded up with a point to spare: a text 40.3 points wide gets a box of 42.
    const double w = std::ceil(width(text, font)) + 1;
    canvas.text({text}, {origin.x, origin.y, w, lineHeight(font)}, font, color, Qt::AlignLeft);
}

QTransform yUp(const QPainter &painter, double height)
{
    // Qt applies the left factor first: y becomes height - y, then the painter's own transform
    // follows. At a height of 1080, y = 1070 lands 10 points below the top.
    return QTransform(1, 0, 0, -1, 0, height) * painter.worldTransform();
}

void fillLinear(QPainter &painter, const QTransform &flip, const QPainterPath &path, const QColor &from,
                const QColor &to, double angle)
{
    const QRectF r = path.boundingRect();
    const double a = angle * std::numbers::pi / 180;
    const QPointF d(std::cos(a), std::sin(a));
    // The gradient's ends lie on the lines through the corners that come first and last along `d`.
    double lo = 0, hi = 0;
    bool first = true;
    // Projects the corners on the direction. A 200 × 100 box at the origin at 45 degrees gives 0,
    // 70.7, 141.4 and 212.1, so the ends lie 106.1 either side of the centre, at (25, -25) and
    // (175, 125). The first corner sets both limits, as 0 may lie outside the range.
    for (const QPointF &c : {r.topLeft(), r.topRight(), r.bottomLeft(), r.bottomRight()}) {
        const double t = c.x() * d.x() + c.y() * d.y();
        lo = first ? t : std::min(lo, t);
        hi = first ? t : std::max(hi, t);
        first = false;
    }
    const QPointF centre = r.center();
    const double mid = centre.x() * d.x() + centre.y() * d.y();
    QLinearGradient g(centre + d * (lo - mid), centre + d * (hi - mid));
    g.setColorAt(0, from);
    g.setColorAt(1, to);
    painter.save();
    // Replaces the transform instead of adding to it, as flip already contains the painter's own.
    painter.setWorldTransform(flip);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillPath(path, g);
    painter.restore();
}

QImage arrow(double scale, QPointF *hotSpot)
{
    // The arrow's outline in points from its tip, y down.
    static const QPointF outline[] = {{0, 0}, {0, 16}, {4, 12.4}, {6.8, 18.6}, {9.2, 17.6}, {6.5, 11.5}, {11.6, 11.5}};
    const double rim = 1.2 * scale;
    const double w = 12 * scale + 2 * rim, h = 19 * scale + 2 * rim;
    QImage image(int(std::ceil(w * 2)), int(std::ceil(h * 2)), QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(2);
    image.fill(Qt::transparent);
    QPainterPath path;
    path.moveTo(outline[0] * scale);
    for (size_t i = 1; i < std::size(outline); ++i)
        path.lineTo(outline[i] * scale);
    path.closeSubpath();
    path.translate(rim, rim);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    // The pen straddles the outline, so a width of two rims puts one rim outside; the black fill
    // then covers the inner half.
    p.setPen(QPen(Qt::white, 2 * rim, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::white);
    p.drawPath(path);
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::black);
    p.drawPath(path);
    p.end();
    if (hotSpot)
        *hotSpot = QPointF(rim, rim);
    return image;
}

} // namespace DocsPaint
