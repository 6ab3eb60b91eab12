#pragma once

#include "docs/windowcaptures.h"

#include <QString>

class OwnWindows;

// The documentation pictures in one run: the staged ring pictures (ringpictures.h), then the pictures of
// the program's own windows (windowcaptures.h).
namespace DocsShots {

// Creates `dir` and writes the ring pictures, then the window captures; false when anything failed.
bool run(const QString &dir, OwnWindows &windows, const Pause &wait = pause);

} // namespace DocsShots
