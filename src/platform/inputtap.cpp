#include "platform/inputtap.h"

namespace platform {

std::optional<int> displayButton(int systemButton)
{
    // X numbers the extra side buttons after the wheel's four directions (4–7): back is 8, forward 9.
    switch (systemButton) {
    case 2:
        return 2;
    case 3:
        return 8;
    case 4:
        return 9;
    default:
        return std::nullopt;
    }
}

} // namespace platform
