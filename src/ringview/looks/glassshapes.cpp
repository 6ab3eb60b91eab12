/*
 * Appends glass shapes in call order, each with its bounding frame and an optional cut.
 */
#include "ringview/looks/glassshapes.h"

#include "ringview/canvas/draw.h"

void GlassShapes::add(const geo::Rect &rect, double cornerRadius)
{
    pieces.append({rect, cornerRadius, std::nullopt});
}

void GlassShapes::addRing(geo::Point center, double inner, double outer)
{
    // An outer radius of 50 gives a 100 × 100 frame with corner radius 50.
    pieces.append({geo::Rect::centered(center, {2 * outer, 2 * outer}), outer, Draw::annulus(center, inner, outer)});
}

void GlassShapes::addMasked(const QPainterPath &path, double cornerRadius)
{
    const QRectF b = path.boundingRect();
    pieces.append({geo::Rect(b.x(), b.y(), b.width(), b.height()), cornerRadius, path});
}
