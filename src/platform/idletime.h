#pragma once

#include <optional>

namespace platform {

// How long the user has been away from keyboard and pointer.
class IdleTime {
public:
    virtual ~IdleTime() = default;
    // Seconds since the last keyboard or pointer input on the display; none when the display cannot say.
    virtual std::optional<double> secondsSinceInput() = 0;
};

} // namespace platform
