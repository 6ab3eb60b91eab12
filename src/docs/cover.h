#pragma once

#include "geo/point.h"

#include <QString>

namespace LaunchVideo {

// The cover: the staged desktop with an open ring fanning out the browser's windows, a dotted trip up to the
// applications menu, two captions and the pointer on a window; a 1600 × 900 JPEG. False when it could not
// be written.
bool renderCover(const QString &path, bool dark);
// The dotted line's end, just below the middle of the applications menu's button.
geo::Point coverTripEnd();

} // namespace LaunchVideo
