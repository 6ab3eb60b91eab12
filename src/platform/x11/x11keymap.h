#pragma once

#include "platform/keymap.h"

#include <memory>
#include <optional>

namespace platform::x11 {

// The keyboard map of Qt's display, read once and again after the server reports a change of the map
// (a new layout, xmodmap), so that looking a key up costs nothing on the hot paths.
class X11KeyMap final : public KeyMap {
public:
    X11KeyMap();
    ~X11KeyMap() override;

    KeyboardMap current() override;

private:
    class ChangeFilter;
    std::optional<KeyboardMap> read();

    std::optional<KeyboardMap> m_cached;
    std::unique_ptr<ChangeFilter> m_filter;
};

} // namespace platform::x11
