#pragma once

#include "platform/windowserver.h"

namespace platform {

// The desktops over EWMH (_NET_NUMBER_OF_DESKTOPS, _NET_CURRENT_DESKTOP, _NET_DESKTOP_NAMES).
class X11DesktopServer final : public DesktopServer {
public:
    // Make it on the main thread: it sets up the shared connection there.
    X11DesktopServer();
    std::optional<int> count() const override;
    std::optional<int> current() const override;
    QStringList names() const override;
    [[nodiscard]] bool show(int desktop) override;
};

} // namespace platform
