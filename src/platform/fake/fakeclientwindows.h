#pragma once

#include "platform/workspace.h"

#include <QHash>
#include <QStringList>

#include <algorithm>

namespace platform {

// Client windows for tests: the list, the stacking and the active window are what the test sets; actions
// are recorded ("activate <id>", "iconify <id>") and change the fake's state as a window manager would.
class FakeClientWindows final : public ClientWindows {
    Q_OBJECT
public:
    std::vector<ClientWindow> list;
    std::vector<quint32> stacking; // bottom to top; empty means the list order
    std::optional<quint32> active;
    QHash<quint32, QList<QImage>> pictures; // what each window publishes as its icon
    QStringList calls;

    std::vector<ClientWindow> windows() const override { return list; }
    std::vector<quint32> stackingOrder() const override
    {
        if (!stacking.empty())
            return stacking;
        std::vector<quint32> ids;
        for (const ClientWindow &window : list)
            ids.push_back(window.id);
        return ids;
    }
    std::optional<quint32> activeWindow() const override { return active; }
    [[nodiscard]] bool activate(quint32 window) override
    {
        calls << QStringLiteral("activate %1").arg(window);
        ClientWindow *found = find(window);
        if (!found)
            return false;
        found->minimized = false;
        setActive(window);
        return true;
    }
    [[nodiscard]] bool iconify(quint32 window) override
    {
        calls << QStringLiteral("iconify %1").arg(window);
        ClientWindow *found = find(window);
        if (!found)
            return false;
        found->minimized = true;
        return true;
    }

    bool close(quint32 window) override
    {
        calls << QStringLiteral("close %1").arg(window);
        const auto it = std::find_if(list.begin(), list.end(), [&](const ClientWindow &w) { return w.id == window; });
        if (it == list.end())
            return false;
        list.erase(it);
        return true;
    }

    QList<QImage> icons(quint32 window) const override { return pictures.value(window); }

    void setActive(std::optional<quint32> window)
    {
        active = window;
        Q_EMIT activeWindowChanged();
    }

private:
    ClientWindow *find(quint32 id)
    {
        for (ClientWindow &window : list)
            if (window.id == id)
                return &window;
        return nullptr;
    }
};

} // namespace platform
