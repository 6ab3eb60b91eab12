#pragma once

#include "geo/rect.h"

#include <QList>
#include <QRect>
#include <QRectF>
#include <QSize>

// The faces and words the detectors find, turned into redaction boxes. The detectors give rectangles in
// pixels of the picture (origin top-left, y down); they become normalised boxes (0 to 1 on both axes, origin
// bottom-left), and those become boxes of the picture in pixels (y up), grown so that the edges of a face or
// of the letters stay covered.
namespace FoundBoxes {

// How far a found box is grown on every side, in pixels.
inline constexpr double margin = 4;

// A detector's rectangle of a picture of `picture` pixels as a normalised box; empty for an empty picture.
QRectF normalised(const QRect &found, QSize picture);
// Normalised boxes as boxes of a picture of `picture` pixels, grown by `margin` and not clipped (the burn-in
// clips them).
QList<geo::Rect> boxes(const QList<QRectF> &normalised, QSize picture);

} // namespace FoundBoxes
