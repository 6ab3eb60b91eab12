#pragma once

#include <QObject>

#include <memory>

class DropServices;
class RingController;
struct RingControllerInputs;
class ThumbnailCache;

// The ring controller of the ring process, made from its one set of inputs with every closure filled by the
// real service: the apps and settings, the window service, the workspace, the pointer glide, the desktop's
// appearance, the interactions with the desktop, the memory log and the thumbnail cache. The platform
// services must be installed first. `thumbnails`: the process's cache (none shows no window pictures); the
// controller made last receives its update calls. `drops`: the process's drop actions (none offers no action
// groups while files are dragged).
std::unique_ptr<RingController> makeRingController(ThumbnailCache *thumbnails, DropServices *drops = nullptr,
                                                   QObject *parent = nullptr);

// Does ahead what the first opening would otherwise do cold, on a controller from makeRingController: the
// panel's native window, and one drawing of the ring off screen (the ring's contents read, with the icon
// theme's index, the desktop entries and the window list; the fonts, the text shaping and the icons loaded on
// the thread that draws the ring). Nothing is shown.
void prepareFirstOpening(RingController &ring);
