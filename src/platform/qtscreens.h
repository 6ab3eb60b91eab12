#pragma once

#include "platform/screens.h"

namespace platform {

// Screens from Qt's screen list (RandR outputs and the work area on X11), the pointer from Qt's cursor.
class QtScreens final : public Screens {
public:
    QList<ScreenInfo> all() override;
    std::optional<geo::Point> pointer() override;
};

} // namespace platform
