#pragma once

#include "platform/workspace.h"

#include <QAbstractNativeEventFilter>

namespace platform {

// The client windows under the Linux workspace, over EWMH on Qt's X11 connection. It watches the root
// window's _NET_ACTIVE_WINDOW and signals its changes.
class X11ClientWindows final : public ClientWindows, private QAbstractNativeEventFilter {
    Q_OBJECT
public:
    X11ClientWindows();
    ~X11ClientWindows() override;

    std::vector<ClientWindow> windows() const override;
    std::vector<quint32> stackingOrder() const override;
    std::optional<quint32> activeWindow() const override;
    [[nodiscard]] bool activate(quint32 window) override;
    [[nodiscard]] bool iconify(quint32 window) override;
    [[nodiscard]] bool close(quint32 window) override;
    QList<QImage> icons(quint32 window) const override;

private:
    bool nativeEventFilter(const QByteArray &eventType, void *message, qintptr *result) override;
};

} // namespace platform
