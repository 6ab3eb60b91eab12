#pragma once

// Captured pictures of other apps' windows.
class ThumbnailCache final {
public:
    // Whether window pictures may be captured (platform::permissions::windowCapture); never prompts.
    static bool hasPermission();
};
