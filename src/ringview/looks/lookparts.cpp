/*
 * Stateless drawing helpers: each works from its arguments alone, and those that paint do so on
 * the canvas they are given, lowest layer first. The looks pass in their own colours and factors.
 */
#include "ringview/looks/lookparts.h"

#include "ring/ringapp.h"
#include "ringview/canvas/draw.h"
#include "ringview/canvas/textlayout.h"

namespace LookParts {

void badgeCircle(Canvas &canvas, geo::Point c, const QString &label, const QColor &fill, const QColor &text,
                 const std::optional<QColor> &stroke, const std::optional<QColor> &rim)
{
    // The rim goes down first and the smaller disc covers its middle, so 10 - 8.5 = 1.5 points of
    // it stay visible around the badge.
    if (rim)
        canvas.fill(Draw::circle(c, 10), *rim);
    const QPainterPath disc = Draw::circle(c, 8.5);
    canvas.fill(disc, fill);
    if (stroke)
        canvas.stroke(disc, *stroke, 1.2);
    Draw::textIn(canvas, label, geo::Rect(c.x - 8.5, c.y - 6.5, 17, 13), TextLayout::systemFont(10, QFont::Bold), text,
                 Qt::AlignHCenter, 1);
}

void moreText(Canvas &canvas, int count, const geo::Rect &rect, double sizeFactor, const QColor &color)
{
    Draw::text(canvas, QStringLiteral("+") + QString::number(count), rect, rect.height() * sizeFactor, QFont::Bold,
               color);
}

QPainterPath insetOval(const geo::Rect &rect, double k)
{
    // k counts for each side: a rect 50 wide with k = 0.12 loses 6 points left and right, leaving
    // an oval 38 wide.
    const geo::Rect r = rect.insetBy(k * rect.width(), k * rect.height());
    QPainterPath path;
    path.addEllipse(QRectF(r.minX(), r.minY(), r.width(), r.height()));
    return path;
}

void appIcon(Canvas &canvas, const RingApp &app, const geo::Rect &rect)
{
    if (!app.icon.isNull())
        canvas.icon(app.icon, rect, 1);
}

LookBackdrop backdropFor(RingBackground background)
{
    switch (background) {
    case RingBackground::disc: return LookBackdrop::disc(BackdropMaterial::hudWindow);
    case RingBackground::veil: return LookBackdrop::veil(BackdropMaterial::popover);
    case RingBackground::none: return LookBackdrop::none();
    }
    // Reached only by a value outside the enumerators; it is treated like `none`.
    return LookBackdrop::none();
}

ColumnColors darkColumn(const QColor &accent)
{
    // The order follows the fields of ColumnColors: fill, selectedFill, text, selectedText,
    // stroke.
    return {Draw::white(0.13, 0.94), accent, Draw::white(1), Draw::white(0.06), Draw::white(1, 0.12)};
}

void cardBorder(Canvas &canvas, const QPainterPath &path, bool selected, const QColor &color, double width)
{
    // The selected outline is rebuilt from the path's bounding box, so it is a rounded rectangle
    // whatever the path's shape. Its radius of 9.5 at 1.5 points outside runs parallel to a card
    // corner of radius 8.
    if (selected)
        canvas.stroke(Draw::roundedRect(bounds(path).insetBy(-1.5, -1.5), 9.5), color, width);
    else
        canvas.stroke(path, Draw::white(1, 0.28), 1);
}

geo::Rect bounds(const QPainterPath &path)
{
    const QRectF b = path.boundingRect();
    return {b.x(), b.y(), b.width(), b.height()};
}

} // namespace LookParts
