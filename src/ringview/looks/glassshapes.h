#pragma once

#include "geo/point.h"
#include "geo/rect.h"

#include <QList>
#include <QPainterPath>

#include <optional>

// One system-glass shape: the frame of a glass view, its corner radius and, optionally, the outline the
// glass is cut to (in the same coordinates as `rect`).
struct GlassPiece {
    geo::Rect rect;
    double cornerRadius = 0;
    std::optional<QPainterPath> mask;

    bool operator==(const GlassPiece &) const = default;
};

// Collects the glass shapes a redraw registers. Shared by every copy of the scene of that redraw.
class GlassShapes final {
public:
    QList<GlassPiece> pieces;

    void add(const geo::Rect &rect, double cornerRadius);
    // The even ring between `inner` and `outer` around `center`: the square around the outer circle, cut to
    // the annulus.
    void addRing(geo::Point center, double inner, double outer);
    // The bounds of `path`, cut to it.
    void addMasked(const QPainterPath &path, double cornerRadius);
};
