#pragma once

#include "geo/rect.h"

#include <QImage>
#include <QList>
#include <QSizeF>

class Canvas;

// A row of video thumbnails spread evenly along a strip, each drawn inside its own cell and cut off at the
// cell's sides, for the timelines under the editors' players.
namespace ThumbnailRow {

enum class Fit {
    fill, // scaled to cover the cell, centred on it
    wide, // fitted, aspect kept, into the cell widened by its own width on either side
};

// Cell i of n along the strip.
geo::Rect cell(const geo::Rect &strip, int index, int count);
// Where a picture of `size` pixels is drawn for a cell.
geo::Rect placed(const geo::Rect &cell, QSizeF size, Fit fit);
// Draws the pictures, each clipped to its cell, at opacity `alpha`.
void fill(Canvas &canvas, const QList<QImage> &pictures, const geo::Rect &strip, Fit fit, double alpha);

} // namespace ThumbnailRow
