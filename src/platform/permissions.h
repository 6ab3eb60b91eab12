#pragma once

// The system permissions the application asks about. Each answers without ever prompting the user.
namespace platform::permissions {

// Whether pictures of other apps' windows may be captured. X11 lets any client read other windows, so the
// answer is always yes.
inline bool windowCapture()
{
    return true;
}

} // namespace platform::permissions
