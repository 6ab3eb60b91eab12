/*
 * Turns detector rectangles into normalised boxes and those into grown pixel boxes.
 */
#include "editors/foundboxes.h"

namespace FoundBoxes {

QRectF normalised(const QRect &found, QSize picture)
{
    if (picture.isEmpty() || found.isEmpty())
        return {};
    const double w = picture.width(), h = picture.height();
    // The y axis is flipped from the bottom edge: y 10 with height 20 in a 100-pixel-high picture
    // gives (100 - 30) / 100 = 0.7.
    return QRectF(found.x() / w, (h - (found.y() + found.height())) / h, found.width() / w, found.height() / h);
}

QList<geo::Rect> boxes(const QList<QRectF> &normalised, QSize picture)
{
    QList<geo::Rect> result;
    const double w = picture.width(), h = picture.height();
    for (const QRectF &n : normalised)
        result << geo::Rect(n.x() * w - margin, n.y() * h - margin, n.width() * w + 2 * margin,
                            n.height() * h + 2 * margin);
    return result;
}

} // namespace FoundBoxes
