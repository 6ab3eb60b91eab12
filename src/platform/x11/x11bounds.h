#pragma once

#include "platform/x11/x11connection.h"

#include <QList>
#include <QRect>
#include <QStringList>

#include <optional>

// Any client may set any property on the root window or on its own windows, so what we read there is
// outside input: these bounds keep a hostile value from making us allocate without end or compute past the
// range of an int.
namespace platform::x11 {

// No window manager offers this many desktops; a larger _NET_NUMBER_OF_DESKTOPS is read as this many.
inline constexpr int maxDesktops = 64;
// More client windows than any desktop holds; a longer client list keeps its last (newest, topmost) ones.
inline constexpr qsizetype maxListedWindows = 4096;
// The widest border a frame can put around a client window: past the largest screen X11 can describe.
inline constexpr int maxFrameExtent = 4096;

// The desktop count a _NET_NUMBER_OF_DESKTOPS value stands for: at most maxDesktops.
std::optional<int> desktopCount(std::optional<quint32> value);
// A desktop index (_NET_CURRENT_DESKTOP); none past the range of an int.
std::optional<int> desktopIndex(std::optional<quint32> value);
// The desktop names, at most maxDesktops of them.
QStringList desktopNames(const QByteArray &bytes);
// A window list, at most maxListedWindows long.
QList<quint32> boundedWindowList(const QList<quint32> &ids);

// The border a window manager put around a client window (_NET_FRAME_EXTENTS), each side within
// 0…maxFrameExtent; zeros when the property is missing or malformed.
struct FrameExtents {
    int left = 0, right = 0, top = 0, bottom = 0;
    bool operator==(const FrameExtents &) const = default;
};
FrameExtents frameExtentsOf(const std::optional<Property> &property);

// The outer frame (y down) of a client window whose own area starts at `x`, `y` (X11's 16-bit
// coordinates) and is `width` × `height`, with the given border around it.
QRect outerRect(int x, int y, int width, int height, const FrameExtents &extents);

} // namespace platform::x11
