#pragma once

namespace platform {
struct RunningApp;
}

// Showing all windows of one app at once (an app's Exposé). No window manager offers that overview through
// a standard request, so on X11 it is not available and the app menu leaves "Show All Windows" out.
namespace AppExpose {

inline bool isAvailable()
{
    return false;
}
// Would bring the app forward and show all its windows; nothing where the overview is not available.
inline void show(const platform::RunningApp &)
{
}

} // namespace AppExpose
