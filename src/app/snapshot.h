#pragma once

#include "ring/settingsenums.h"

#include <QImage>
#include <QString>

#include <optional>

class RingView;

// The ring snapshot of the command line: the ring this machine would show right now, with one slot's
// chips fanned out, drawn off screen over a plain grey background into a PNG.
namespace Snapshot {

// Writes the PNG to `path` and prints "Accessibility: allowed|not allowed; expanded app: NAME|none".
// `expanding`: the slot to fan out (none: the app with the most windows); `desktops`: fan out the Desktops
// item (added in the fourth place when the ring has none); `layout`: force the arc or the column.
// False when the PNG could not be written (said on standard error).
bool render(const QString &path, std::optional<int> expanding, bool desktops, std::optional<WindowLayout> layout);

// The canvas drawn for a configured view: grey 0.32 everywhere, a disc of grey 0.12 behind the ring out to
// its outer radius, the view's whole frame on top; `scale` pixels per point.
QImage picture(const RingView &view, double scale);

} // namespace Snapshot
