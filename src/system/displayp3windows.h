#pragma once

// Keeps the ring process's windows in the Display P3 colour space on systems that let a window choose its
// colour space. X11 has no colour space per window (pixels go to the screen as they are, sRGB in practice),
// so there is nothing to pin: start() is where the start-up calls it, and does nothing.
namespace DisplayP3Windows {

void start();

} // namespace DisplayP3Windows
