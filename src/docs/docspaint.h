#pragma once

#include "geo/point.h"
#include "geo/rect.h"

#include <QColor>
#include <QFont>
#include <QImage>
#include <QPainterPath>
#include <QString>
#include <QTransform>

class Canvas;
class QPainter;

// What the documentation pictures draw besides the ring: text placed the way the pictures lay it out, the
// linear gradients the canvas does not offer, the desktop's named colours and the pointer.
namespace DocsPaint {

// The named colours of the desktop's palette, in the light and the dark appearance.
enum class Named { red, orange, yellow, green, teal, cyan, blue, indigo, purple, pink, accent };
QColor named(Named colour, bool dark);

// The interface face (the application font) and the monospaced one, at `size` points.
QFont font(double size, QFont::Weight weight = QFont::Normal);
QFont mono(double size);

// One line of text in `box`, from its top edge, cut with an ellipsis when it is wider than the box.
void textIn(Canvas &canvas, const QString &text, const geo::Rect &box, const QFont &font, const QColor &color,
            Qt::Alignment alignment = Qt::AlignLeft);
// One line of text whose line box has its lower-left corner at `origin`.
void textAt(Canvas &canvas, const QString &text, geo::Point origin, const QFont &font, const QColor &color);
// The advance width and the line box height of `text`.
double width(const QString &text, const QFont &font);
double lineHeight(const QFont &font);

// The painter's transform that turns y-up coordinates of a drawing area `height` points tall into the
// painter's own (as the canvas over it does).
QTransform yUp(const QPainter &painter, double height);
// Fills `path` (y-up points under `flip`) with a linear gradient from `from` to `to` along `angle` degrees
// (0: left to right, 90: bottom to top) that spans the path's bounds corner to corner.
void fillLinear(QPainter &painter, const QTransform &flip, const QPainterPath &path, const QColor &from,
                const QColor &to, double angle);

// The pointer: a black arrow with a white rim, `scale` times its size of 12 × 19 points (plus the rim);
// `hotSpot` receives its tip in the picture's points from the top-left. Drawn at 2 pixels per point.
QImage arrow(double scale, QPointF *hotSpot);

} // namespace DocsPaint
