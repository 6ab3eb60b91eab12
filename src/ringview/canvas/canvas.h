#pragma once

#include "geo/point.h"
#include "geo/rect.h"
#include "geo/size.h"

#include <QColor>
#include <QFont>
#include <QIcon>
#include <QImage>
#include <QList>
#include <QPainterPath>
#include <QStringList>

// What the looks and the ring view draw on. Every coordinate is in the ring's own geometry: points, y running
// up, origin at the bottom left; paths are built in those coordinates too. The implementation over QPainter
// flips once and keeps text and pictures upright; tests swap in a canvas that records the calls.
//
// The drawing state mirrors the system's graphics state: save/restore bracket clips, and a glow (a shadow of
// every shape drawn while it is on) lasts from beginGlow to the matching endGlow.
class Canvas {
public:
    virtual ~Canvas() = default;

    virtual void fill(const QPainterPath &path, const QColor &color) = 0;
    // Strokes with the given line cap and round joins; `dash` holds on/off lengths in points (empty: solid).
    virtual void stroke(const QPainterPath &path, const QColor &color, double width, const QList<double> &dash = {},
                        Qt::PenCapStyle cap = Qt::RoundCap) = 0;
    // A radial gradient between the circles (center, r0) and (center, r1) that paints nothing inside r0 or
    // beyond r1; `locations` run from 0 at r0 to 1 at r1.
    virtual void radial(const QList<QColor> &colors, const QList<double> &locations, geo::Point center, double r0,
                        double r1) = 0;
    // The whole picture scaled into `rect`, upright, source-over at opacity `alpha`.
    virtual void image(const QImage &picture, const geo::Rect &rect, double alpha = 1) = 0;
    // An icon rendered at the pixel size `rect` covers on the target, upright, at opacity `alpha`.
    virtual void icon(const QIcon &icon, const geo::Rect &rect, double alpha = 1) = 0;
    // Lines of text already laid out (see Draw::text), drawn from the top of `box` down, one line height apart,
    // each aligned horizontally in the box.
    virtual void text(const QStringList &lines, const geo::Rect &box, const QFont &font, const QColor &color,
                      Qt::Alignment alignment) = 0;

    // Shadows: while a glow is on, every shape casts a shadow of `color` (its alpha times the shape's),
    // blurred by `blur` points and moved by `offset` (y up). A nested glow replaces the outer one until it ends.
    virtual void beginGlow(const QColor &color, double blur, geo::Size offset) = 0;
    virtual void endGlow() = 0;

    virtual void save() = 0;
    virtual void restore() = 0;
    // Narrows the clip to `path` until the matching restore.
    virtual void clip(const QPainterPath &path) = 0;

    // Everything drawn until endLayer is composed on its own and then laid down at opacity `alpha` as one
    // piece, so overlapping parts do not show through each other.
    virtual void beginLayer(double alpha) = 0;
    virtual void endLayer() = 0;
};
