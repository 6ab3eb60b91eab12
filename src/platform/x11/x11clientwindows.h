#pragma once

#include "platform/workspace.h"

#include <QAbstractNativeEventFilter>
#include <QHash>
#include <QList>
#include <QSet>

#include <xcb/xcb.h>

namespace platform {

// The client windows under the Linux workspace, over EWMH on Qt's X11 connection. It watches the root
// window's _NET_ACTIVE_WINDOW and signals its changes.
//
// What it reads is kept until the server says it changed: the root's window lists and active window, and each
// listed window's facts until one of the properties they come from changes (every listed window is watched for
// property changes, Qt's own event mask on a window kept). Opening the ring asks several times and then needs
// no round trip at all. Main thread only.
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
    // Reads the listed windows not known yet, after asking for their property changes.
    void learn(const QList<xcb_window_t> &ids) const;
    bool describesClient(xcb_atom_t atom) const;

    mutable std::optional<QList<xcb_window_t>> m_list;
    mutable std::optional<std::vector<quint32>> m_stacking;
    mutable std::optional<std::optional<quint32>> m_active;
    mutable QHash<xcb_window_t, ClientWindow> m_known;
    mutable QSet<xcb_window_t> m_gone; // listed, but already gone when read
    mutable QSet<xcb_window_t> m_watched; // asked for their property changes
};

} // namespace platform
