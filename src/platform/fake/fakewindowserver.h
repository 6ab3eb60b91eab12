#pragma once

#include "platform/windowserver.h"

#include <QStringList>

namespace platform {

// An in-memory window server for tests and staged scenes: a list of windows, frontmost first, that the
// acts change the way a window manager would, and a log of every act.
class FakeWindowServer final : public WindowServer {
public:
    QList<Window> list;
    std::optional<quint32> active;
    bool reachable = true;
    // Every act as text: "activate 7", "minimize 7", "moveResize 7 10,20 300x200" (size only when given),
    // "close 7".
    QStringList log;

    bool isReachable() const override { return reachable; }
    mutable int windowReads = 0; // how often windows() was asked
    QList<Window> windows() const override
    {
        ++windowReads;
        return list;
    }
    std::optional<quint32> activeWindow() const override { return active; }
    std::optional<geo::Rect> frame(quint32 window) const override;
    [[nodiscard]] bool activate(quint32 window) override;
    [[nodiscard]] bool minimize(quint32 window) override;
    [[nodiscard]] bool moveResize(quint32 window, geo::Point origin, std::optional<geo::Size> size) override;
    [[nodiscard]] bool close(quint32 window) override;

private:
    Window *find(quint32 window);
};

} // namespace platform
