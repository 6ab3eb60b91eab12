#pragma once

#include "platform/x11/x11connection.h"

#include <QImage>
#include <QList>

// The pictures a client publishes for its window in _NET_WM_ICON.
namespace platform::x11 {

// The largest picture side that counts as an icon; a larger claim is not believed.
inline constexpr quint32 largestIconSide = 1024;

// The pictures of a _NET_WM_ICON value: for each, its width, its height and then width × height pixels of
// 32-bit ARGB (not premultiplied), row by row. A picture that claims a side of 0 or over largestIconSide, or
// more pixels than the value still holds, is ignored, and so is everything after it (its end cannot be
// known).
QList<QImage> decodeIcons(const QList<quint32> &values);

// The window's pictures; empty when it has none, the window is gone, or the property is not CARDINAL/32.
QList<QImage> windowIcons(Connection &c, xcb_window_t window);

} // namespace platform::x11
