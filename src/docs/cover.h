#pragma once

#include "geo/point.h"

#include <QString>

namespace LaunchVideo {

// The cover: the staged desktop with an open ring fanning out the browser's windows, a dotted trip up to the
// applications menu, two captions and the pointer on a window; a 1600 × 900 picture in the format its name
// asks for (coverFormat). False when it could not be written; a name refused is refused before drawing.
bool renderCover(const QString &path, bool dark);
// The format a cover's name asks for: "png" for a .png name, "jpg" for .jpg, .jpeg or no extension (the
// cover is a JPEG unless asked otherwise), in any case; null for any other extension.
const char *coverFormat(const QString &path);
// The dotted line's end, just below the middle of the applications menu's button.
geo::Point coverTripEnd();

} // namespace LaunchVideo
