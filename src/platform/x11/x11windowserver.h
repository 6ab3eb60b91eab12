#pragma once

#include "platform/windowserver.h"

namespace platform {

// The window service over EWMH/ICCCM on Qt's X11 connection. Without an X11 connection it answers
// nothing: no windows, every act false.
class X11WindowServer final : public WindowServer {
public:
    // Make it on the main thread: it sets up the shared connection there.
    X11WindowServer();
    bool isReachable() const override;
    QList<Window> windows() const override;
    std::optional<quint32> activeWindow() const override;
    std::optional<geo::Rect> frame(quint32 window) const override;
    [[nodiscard]] bool activate(quint32 window) override;
    [[nodiscard]] bool minimize(quint32 window) override;
    [[nodiscard]] bool moveResize(quint32 window, geo::Point origin, std::optional<geo::Size> size) override;
    [[nodiscard]] bool close(quint32 window) override;
};

} // namespace platform
