#pragma once

#include "geo/point.h"
#include "geo/rect.h"
#include "geo/size.h"

#include <QList>

// The arithmetic of fanned-out chips: how far apart chips must sit on an arc, how much of the arc each one
// claims for pointer hits, and how a group of rectangles is kept inside an area. Angles in radians,
// counter-clockwise from the positive x axis; points y up.
namespace ChipGeometry {

// Two chips of `item` size on the arc of `radius` at angles p and q are too close when neither the
// horizontal nor the vertical clearance between them reaches 12 points.
bool tooClose(double p, double q, double radius, geo::Size item);

// The smallest turn in [0, π/2] from `angle` in `direction` (+1 counter-clockwise, −1 clockwise) at which a
// chip no longer comes too close to the one at `angle`, by 30 halvings keeping the far end.
double clearStep(double angle, int direction, double radius, geo::Size item);

// The angles of `count` chips fanned around `base`: base, then alternately the next clockwise and the next
// counter-clockwise, each side stepping from its previous chip; with an even count the last is clockwise.
QList<double> arcAngles(int count, double base, double radius, geo::Size item);

// Half the angle a chip at `angle` claims for hits: half its clear step away from the fan's centre `centre`.
double halfSpan(double angle, double centre, double radius, geo::Size item);

// The length of the offset from `point` to the nearest point of `rect`; 0 inside.
double boxDistance(const geo::Rect &rect, geo::Point point);

// The offset that moves a rectangle (or a group with this union) into `bounds`, each axis corrected on
// both sides from the unmoved rectangle, so one taller than the bounds moves by the sum of both corrections.
geo::Point slideInto(const geo::Rect &rect, const geo::Rect &bounds);

geo::Rect unite(const QList<geo::Rect> &rects);

// a + (b − a)·t for x, y, width and height apart.
geo::Rect lerp(const geo::Rect &a, const geo::Rect &b, double t);

// Cubic ease-out of the 0.1-second magnify animation for `elapsed` seconds; 1 with reduced motion.
double magnifyProgress(double elapsed, bool reduceMotion);

// The rectangle of `size`'s aspect that covers `rect`, centred on it.
geo::Rect aspectFill(geo::Size size, const geo::Rect &rect);

// How far (in steps) item i leans away from an insertion gap that opens before item `gap`: the three items
// before the gap by +0.25, +0.14 and +0.06, the three from the gap on by the same amounts negated (on the
// ring and the arc, positive is counter-clockwise). On a ring (`circular`) distances wrap around `count`.
double lean(int i, int gap, int count, bool circular);

} // namespace ChipGeometry
