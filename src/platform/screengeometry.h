#pragma once

#include "geo/rect.h"

#include <QRect>

class QScreen;

// Conversion between the screen coordinates of the window system (origin at the top-left corner of the
// virtual desktop, y down) and the system's geometry (origin at the bottom-left corner of the primary
// screen, y up). Everything above the platform layer works in the system's geometry.
namespace platform::screens {

// The y of the primary screen's bottom edge in window-system coordinates: the line where system y is 0.
int primaryBottom();

// A window-system rectangle in the system's geometry, for a given primary bottom edge.
geo::Rect toSystem(const QRect &rect, int primaryBottom);
geo::Rect toSystem(const QRect &rect);
// A system rectangle in window-system coordinates (rounded to whole pixels).
QRect fromSystem(const geo::Rect &rect, int primaryBottom);
QRect fromSystem(const geo::Rect &rect);

// The screen's full frame and its frame less panels and docks, in the system's geometry.
geo::Rect frame(const QScreen *screen);
geo::Rect visibleFrame(const QScreen *screen);

} // namespace platform::screens
