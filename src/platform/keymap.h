#pragma once

#include "platform/keyboardmap.h"

namespace platform {

// The display's current keyboard map.
class KeyMap {
public:
    virtual ~KeyMap() = default;
    // The map as it is now; after the user changes the layout the next call sees the change. Without a
    // display, the standard map.
    virtual KeyboardMap current() = 0;
};

} // namespace platform
