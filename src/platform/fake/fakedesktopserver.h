#pragma once

#include "platform/windowserver.h"

#include <QStringList>

namespace platform {

// In-memory desktops: as many as the test says, the current one moved by show().
class FakeDesktopServer final : public DesktopServer {
public:
    std::optional<int> desktopCount;
    std::optional<int> currentDesktop;
    QStringList desktopNames;
    QList<int> requests; // every desktop asked for, in order

    std::optional<int> count() const override { return desktopCount; }
    std::optional<int> current() const override { return currentDesktop; }
    QStringList names() const override { return desktopNames; }
    [[nodiscard]] bool show(int desktop) override;
};

} // namespace platform
