/*
 * Answers the idle time with what the test sets, zero seconds at first.
 */
#pragma once

#include "platform/idletime.h"

namespace platform {

class FakeIdleTime final : public IdleTime {
public:
    std::optional<double> seconds = 0.0;
    std::optional<double> secondsSinceInput() override { return seconds; }
};

} // namespace platform
