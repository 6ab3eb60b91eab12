#pragma once

// The second copy of the application, started with "--windows", that shows the Settings window, the welcome
// guide and About.
class WindowsCopy final {
public:
    // Whether this process is the windows copy (platform::processRole(), which main() sets from the
    // arguments).
    static bool isRunning();
};
