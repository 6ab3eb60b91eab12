#pragma once

#include <QObject>

#include <memory>

class RingController;
class ThumbnailCache;

// The ring controller of the ring process, with every service filled by the real one: the apps and
// settings, the window service, the workspace, the pointer glide, the desktop's appearance, the memory log
// and the thumbnail cache. The platform services must be installed first. `thumbnails`: the process's
// cache (none shows no window pictures); the controller made last receives its update calls.
std::unique_ptr<RingController> makeRingController(ThumbnailCache *thumbnails, QObject *parent = nullptr);
