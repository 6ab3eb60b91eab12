#pragma once

#include <QHash>
#include <QImage>
#include <QSize>
#include <QtGlobal>

#include <optional>

namespace platform {

// Pictures of other apps' windows, for the thumbnails of the window chips.
class WindowCapture {
public:
    virtual ~WindowCapture() = default;
    // The client windows that can be captured now (shown on the current desktop, not minimized) with their
    // size in pixels. Main thread. Empty when the window system cannot be asked.
    virtual QHash<quint32, QSize> capturable() = 0;
    // The window's content scaled to `pixels`. Blocks until the picture is read; meant for a worker thread
    // and safe from any thread (it keeps a window-system connection of its own). None when the window is
    // gone, no longer shown, or cannot be read.
    virtual std::optional<QImage> capture(quint32 window, QSize pixels) = 0;
};

} // namespace platform
