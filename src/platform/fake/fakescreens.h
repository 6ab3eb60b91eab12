#pragma once

#include "platform/screens.h"

namespace platform {

// Screens and a pointer as the test sets them.
class FakeScreens final : public Screens {
public:
    QList<ScreenInfo> screens;
    std::optional<geo::Point> at;

    QList<ScreenInfo> all() override { return screens; }
    std::optional<geo::Point> pointer() override { return at; }
};

} // namespace platform
