#pragma once

#include <QColor>
#include <QList>
#include <QPainterPath>

class QPainter;

// Colour and path conveniences that every drawing of the ring uses.
namespace ColorPaths {

// The RGB colour of the low 24 bits of `hex` (0xRRGGBB); higher bits are ignored.
QColor colorFromHex(quint32 hex, qreal alpha = 1.0);

// Fills the path with the colour.
void fill(QPainter &painter, const QPainterPath &path, const QColor &color);
// Strokes the path with the colour at `width`, round caps; a non-empty `dash` (in lengths, not multiples of
// the width) dashes it from phase 0. The painter's pen is left as it was.
void stroke(QPainter &painter, const QPainterPath &path, const QColor &color, qreal width,
            const QList<qreal> &dash = {});
// The outline of the path stroked at `width` with round caps and joins, miter limit 1: filling the result
// paints what stroking the path would.
QPainterPath outline(const QPainterPath &path, qreal width);

} // namespace ColorPaths
