/*
 * Builds the paths the looks draw and lays out their labels and badges as calls on a canvas. The
 * path builders return a path and touch no canvas, so the caller decides whether it is filled,
 * stroked or clipped to. Text ends up in textIn, which measures it, centres it and hands the
 * finished lines to the canvas. Labels and badges measure their text first, size the background
 * from that and draw it before the text, so the text lies on top. Nothing is kept between calls.
 */
#include "ringview/canvas/draw.h"

#include "ringview/canvas/textlayout.h"
#include "system/dockbadges.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace Draw {

namespace {
constexpr double pi = std::numbers::pi;
constexpr double degrees = 180 / pi;
} // namespace

QPainterPath circle(geo::Point center, double radius)
{
    QPainterPath path;
    path.addEllipse(QPointF(center.x, center.y), radius, radius);
    return path;
}

QPainterPath annulus(geo::Point center, double inner, double outer)
{
    QPainterPath path = circle(center, outer);
    path.setFillRule(Qt::WindingFill);
    // The inner circle runs the other way round, so the winding rule leaves the centre empty.
    path.addPath(circle(center, inner).toReversed());
    return path;
}

QPainterPath arc(geo::Point center, double radius, double start, double end)
{
    // Counter-clockwise from start to end; an end below the start goes the long way round.
    double sweep = std::fmod(end - start, 2 * pi);
    // The remainder keeps the sign of end - start: from 3π/2 to π/2 it is -π, which becomes π, a
    // half turn through angle 0.
    if (sweep < 0)
        sweep += 2 * pi;
    // A difference of whole turns, such as 0 to 2π, also leaves a remainder of zero but means a
    // full circle; only equal angles give an empty arc.
    if (sweep == 0 && end != start)
        sweep = 2 * pi;
    const QRectF box(center.x - radius, center.y - radius, 2 * radius, 2 * radius);
    // Qt's angles turn towards negative y; in these y-up coordinates that is clockwise, so they are negated.
    QPainterPath path;
    // Without this move the arc would be joined to the path's origin by a straight line.
    path.arcMoveTo(box, -start * degrees);
    path.arcTo(box, -start * degrees, -sweep * degrees);
    return path;
}

QPainterPath line(geo::Point from, geo::Point to)
{
    QPainterPath path(QPointF(from.x, from.y));
    path.lineTo(to.x, to.y);
    return path;
}

QPainterPath roundedRect(const geo::Rect &rect, double radius)
{
    QPainterPath path;
    // A corner can take at most half the shorter side: radius 14 in a 40 × 20 rectangle becomes
    // 10. A negative radius or size gives square corners.
    const double r = std::max(0.0, std::min({radius, rect.width() / 2, rect.height() / 2}));
    path.addRoundedRect(QRectF(rect.minX(), rect.minY(), rect.width(), rect.height()), r, r);
    return path;
}

QPainterPath pill(const geo::Rect &rect)
{
    return roundedRect(rect, std::min(14.0, rect.height() / 2));
}

void glow(Canvas &canvas, const QColor &color, double blur, geo::Size offset, const std::function<void()> &body)
{
    // The body runs before this function returns, so it may capture the caller's locals by
    // reference.
    canvas.beginGlow(color, blur, offset);
    body();
    canvas.endGlow();
}

void radial(Canvas &canvas, const QList<QColor> &colors, const QList<double> &locations, geo::Point center, double r0,
            double r1)
{
    // Colours and locations are read in pairs, so lists of different lengths draw nothing.
    if (colors.isEmpty() || colors.size() != locations.size())
        return;
    canvas.radial(colors, locations, center, r0, r1);
}

void image(Canvas &canvas, const QImage &picture, const geo::Rect &rect, double alpha)
{
    if (picture.isNull())
        return;
    canvas.image(picture, rect, alpha);
}

geo::Rect textIn(Canvas &canvas, const QString &text, const geo::Rect &rect, const QFont &font, const QColor &color,
                 Qt::Alignment alignment, int lines)
{
    const int n = std::max(1, lines);
    const double lineHeight = TextLayout::lineHeight(font);
    const double maxHeight = n * lineHeight;
    const QStringList laid = TextLayout::lines(text, font, rect.width(), n);
    const double measured = std::ceil(laid.size() * lineHeight);
    // Between one line and n lines high, so empty text still gets a box of one line. With a line
    // height of 14.3 and two lines allowed, one line gives 15 and two give 28.6 rather than the
    // rounded 29.
    const double h = std::min(maxHeight, std::max(lineHeight, measured));
    const geo::Rect box(rect.minX(), rect.midY() - h / 2, rect.width(), h);
    canvas.text(laid, box, font, color, alignment);
    return box;
}

void text(Canvas &canvas, const QString &text, const geo::Rect &rect, double size, QFont::Weight weight,
          const QColor &color, Qt::Alignment alignment, int lines, const std::optional<QFont> &font)
{
    // A given font replaces both `size` and `weight`.
    textIn(canvas, text, rect, font ? *font : TextLayout::systemFont(size, weight), color, alignment, lines);
}

void label(Canvas &canvas, const std::optional<QString> &name, const std::optional<QString> &windowTitle,
           geo::Point p, double maxWidth, const QColor &color, const QColor &secondary,
           const std::optional<QFont> &font, const std::function<void(const geo::Rect &)> &background)
{
    if (!name)
        return;
    const double w0 = maxWidth;
    if (windowTitle) {
        // For p.y = 100 the card spans 70 to 130, the title's box 76 to 108 and the name's 108 to
        // 122, so the two meet without overlapping.
        const geo::Rect card(p.x - w0 / 2, p.y - 30, w0, 60);
        if (background)
            background(card);
        // A given font is used at 10 points for the name but at its own size for the title.
        const QFont nameFont = font ? TextLayout::resized(*font, 10) : TextLayout::systemFont(10, QFont::Medium);
        textIn(canvas, *name, geo::Rect(card.minX() + 10, card.maxY() - 22, w0 - 20, 14), nameFont, secondary,
               Qt::AlignHCenter, 1);
        const QFont titleFont = font ? *font : TextLayout::systemFont(12, QFont::DemiBold);
        textIn(canvas, *windowTitle, geo::Rect(card.minX() + 10, card.minY() + 6, w0 - 20, 32), titleFont, color,
               Qt::AlignHCenter, 2);
        return;
    }
    // A name too wide for the room is set smaller, down to five sixths of its size (10 points of 12), before
    // it is cut: a name is cut only when even that leaves no room for it.
    const QFont base = font ? *font : TextLayout::systemFont(12, QFont::DemiBold);
    // Each step is taken from `base`, not from the last size, so the steps do not compound: 12
    // points goes to 11.5, 11, 10.5 and 10.
    QFont f = base;
    for (int step = 1; step <= 4 && TextLayout::width(*name, f) + 28 > w0; ++step)
        f.setPointSizeF(base.pointSizeF() * (1 - step / 24.0));
    // Still too wide at the smallest size, so the cut name goes back to full size.
    if (TextLayout::width(*name, f) + 28 > w0)
        f = base;
    // The 28 points hold the inset of the text below and a little slack, so a name that fits is
    // not cut by rounding.
    const double w = std::min(w0, TextLayout::width(*name, f) + 28);
    const geo::Rect pill(p.x - w / 2, p.y - labelPillHeight / 2, w, labelPillHeight);
    if (background)
        background(pill);
    textIn(canvas, *name, pill.insetBy(12, 0), f, color, Qt::AlignHCenter, 1);
}

void notificationBadge(Canvas &canvas, const QString &text, geo::Point p)
{
    // The width is measured on the string that is shown, which may differ from the raw badge text.
    const QString shown = DockBadges::display(text);
    const QFont font = TextLayout::systemFont(10, QFont::Bold);
    // The minimum equals the height of 17, so with corners of 8.5 a short text gets a circle: a
    // width of 6 gives 17, a width of 14 gives 23.
    const double w = std::max(17.0, std::ceil(TextLayout::width(shown, font)) + 9);
    const geo::Rect rect(p.x - w / 2, p.y - 8.5, w, 17);
    // Only the badge casts the shadow, not its text.
    glow(canvas, white(0, 0.35), 3, {0, -1}, [&] { canvas.fill(roundedRect(rect, 8.5), rgb(255, 59, 48)); });
    textIn(canvas, shown, rect.insetBy(2, 0), font, white(1), Qt::AlignHCenter, 1);
}

} // namespace Draw
