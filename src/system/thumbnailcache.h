#pragma once

// Captured pictures of other apps' windows.
class ThumbnailCache final {
public:
    // Whether window pictures may be captured; asks without ever prompting the user. X11 lets any client
    // read other windows, so the answer is always yes.
    static bool hasPermission();
};
