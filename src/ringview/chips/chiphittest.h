#pragma once

#include "ringview/ringviewstate.h"

#include <optional>

// Which chip lies under the pointer, the order the arrow keys step through the chips, the chip nearest the
// expanded icon, and where a dragged member would land on the arc. Read-only queries of the view's state.
namespace ChipHitTest {

// The chip under `point` with `reach` points of tolerance; never a chip for a point on or inside the ring
// (closer than R_out − 2 to the centre). A selected thumbnail keeps the hit over its magnified frame.
std::optional<int> chipIndex(const RingViewState &s, geo::Point point, double reach);
// Top to bottom in a column; by decreasing angle on the arc.
QList<int> keyOrder(const RingViewState &s);
std::optional<int> nearestApp(const RingViewState &s);
// The chips before the first "more" chip.
int memberChipCount(const RingViewState &s);
// The point's angle around the ring centre, within half a turn of the first chip's angle.
double arcAngle(const RingViewState &s, geo::Point point);
// The number of member chips whose angle is greater than the point's: where a dragged member lands.
int arcInsertion(const RingViewState &s, geo::Point point);
// An angle difference wrapped into [−π, π].
double wrapAngle(double difference);

} // namespace ChipHitTest
