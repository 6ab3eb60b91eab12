#pragma once

#include <optional>

// The second copy of the application, started with "--windows", that shows the Settings window, the welcome
// guide and About.
class WindowsCopy final {
public:
    // Whether this process is the windows copy: its command-line arguments contain "--windows".
    static bool isRunning();
    // Makes isRunning() answer as given (tests; none goes back to the arguments).
    static void overrideRunning(std::optional<bool> running);
};
