#pragma once

#include "docs/backdrops.h"

// The launch film and its stills, cover and end card: a staged Linux desktop of browser windows under a top
// bar, over which the real ring view opens three times around a scripted pointer while a virtual camera
// pans and zooms; every frame is drawn off screen. Canvas coordinates are points of a 1920 × 1080 canvas,
// origin at the bottom left, y up. Here: the canvas, and the film's frame rate and length.
namespace LaunchVideo {

inline constexpr double width = 1920, height = 1080;
inline constexpr int fps = 60;
inline constexpr double duration = 16;
inline constexpr int frameCount = 960;
// Pixels per point of the canvas pictures.
inline constexpr int scale = DocsShots::scale;
inline constexpr double menuBarHeight = 32;

} // namespace LaunchVideo
