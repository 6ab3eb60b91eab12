/*
 * Lays a strip's pictures out in equal cells: fill walks the list, scales each picture for its
 * cell and draws it clipped there.
 */
#include "editors/thumbnailrow.h"

#include "ringview/canvas/canvas.h"
#include "ringview/canvas/draw.h"

namespace ThumbnailRow {

geo::Rect cell(const geo::Rect &strip, int index, int count)
{
    const double width = count > 0 ? strip.width() / count : 0;
    return {strip.minX() + index * width, strip.minY(), width, strip.height()};
}

geo::Rect placed(const geo::Rect &c, QSizeF size, Fit fit)
{
    // Written as negations so that a NaN size is caught too, before the divisions below.
    if (!(size.width() > 0) || !(size.height() > 0))
        return c;
    // In a 40 by 44 cell, a 400 by 90 picture becomes 120 by 27 with wide and about 196 by 44 with
    // fill.
    const geo::Rect area = fit == Fit::wide ? geo::Rect(c.minX() - c.width(), c.minY(), c.width() * 3, c.height()) : c;
    const double sx = area.width() / size.width();
    const double sy = area.height() / size.height();
    const double scale = fit == Fit::fill ? std::max(sx, sy) : std::min(sx, sy);
    return geo::Rect::centered(area.center(), {size.width() * scale, size.height() * scale});
}

void fill(Canvas &canvas, const QList<QImage> &pictures, const geo::Rect &strip, Fit fit, double alpha)
{
    const int count = int(pictures.size());
    for (int i = 0; i < count; ++i) {
        // A missing picture leaves its own cell blank; the others keep their places.
        if (pictures[i].isNull())
            continue;
        const geo::Rect c = cell(strip, i, count);
        canvas.save();
        canvas.clip(Draw::roundedRect(c, 0));
        canvas.image(pictures[i], placed(c, QSizeF(pictures[i].size()), fit), alpha);
        canvas.restore();
    }
}

} // namespace ThumbnailRow
