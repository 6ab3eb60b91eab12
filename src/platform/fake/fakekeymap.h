#pragma once

#include "platform/keymap.h"

namespace platform {

// A keyboard map that tests set; the standard US map unless they change it.
class FakeKeyMap final : public KeyMap {
public:
    KeyboardMap current() override { return map; }

    KeyboardMap map = KeyboardMap::standard();
};

} // namespace platform
