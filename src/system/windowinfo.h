#pragma once

#include <QString>
#include <QtGlobal>

#include <optional>

// The handle by which the window service acts on one window of another app. On X11 it is the client
// window's id; it stays valid only as long as the window exists, and acting on a stale one fails quietly.
using WindowElement = quint32;

// One window of another app, as the window service listed it. A snapshot: `isMinimized` is the state at
// listing time and is never refreshed; operations use it to decide whether to restore the window first.
struct WindowInfo {
    QString title;             // empty when the window has no title
    bool isMinimized = false;  // minimized (iconified) when it was listed
    WindowElement element = 0; // what the window operations act on
    std::optional<quint32> id; // the window server's number of the window; joins the window to its thumbnail

    bool operator==(const WindowInfo &) const = default;
};
