#pragma once

#include "app/invocation.h"

#include <QStringList>

// The renderers' modes, run by "ondrel-render": the documentation pictures, the launch film and its cover,
// the share picture, the wallpapers, the ring drawn on a picture and the demo films. Each returns the
// process's exit status.
namespace RenderModes {

int run(const Invocation &invocation, const QStringList &arguments);

} // namespace RenderModes
