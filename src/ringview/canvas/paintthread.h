#pragma once

#include <QtGlobal>

#include <functional>
#include <optional>

// The one thread of Qt's global pool that draws the ring's pictures, kept for the life of the application.
// A thread of that pool has its fills drawn by itself (the raster engine hands a larger fill to the pool's
// other threads only when the painting thread is not one of them), and text drawing keeps its fonts, shaped
// glyphs and glyph pictures per thread: drawn always on this one thread, every frame finds what the frames
// before it loaded (and what the start-up's rehearsal loaded), where a pool thread picked at random would
// load its own copy of the fonts, and lose it again when the pool retires the thread after 30 s idle.
namespace PaintThread {

// Runs `paint` on the paint thread and returns when it is done; on the calling thread instead when that is a
// pool thread already, when there is no application (the thread leaves the pool when the application ends)
// or when the pool cannot start the thread now.
void run(const std::function<void()> &paint);

// The paint thread's number (its kernel thread id) once it has started; the main thread waits on it.
std::optional<qint64> threadId();

} // namespace PaintThread
