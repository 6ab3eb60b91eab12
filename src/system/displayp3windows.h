#pragma once

// Keeps the ring process's windows in the Display P3 colour space on systems that let a window choose its
// colour space. X11 has no colour space per window (pixels go to the screen as they are, sRGB in practice),
// so there is nothing to pin: start() keeps its run-once contract and does nothing else.
namespace DisplayP3Windows {

// Runs once per process; later calls do nothing.
void start();
bool hasStarted();

} // namespace DisplayP3Windows
