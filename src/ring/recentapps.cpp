/*
 * Keeps a short history of activated apps and picks from it the one to switch back to. After
 * start(), activations from the workspace flow through activated() into m_order, which back()
 * reads without changing.
 */
#include "ring/recentapps.h"

#include "platform/registry.h"

RecentApps &RecentApps::shared()
{
    static RecentApps instance;
    return instance;
}

void RecentApps::start()
{
    // A second connection would run activated() twice per activation.
    if (m_started)
        return;
    m_started = true;
    platform::Workspace &workspace = platform::service<platform::Workspace>();
    activated(workspace.frontmostApplication());
    connect(&workspace, &platform::Workspace::applicationActivated, this,
            [this](const platform::RunningApp &app) { activated(app); });
}

void RecentApps::activated(const std::optional<platform::RunningApp> &app)
{
    if (!app)
        return;
    platform::Workspace &workspace = platform::service<platform::Workspace>();
    if (app->pid == workspace.ownPid())
        return;
    // Removing the app's earlier entry first keeps it from being listed twice.
    std::erase_if(m_order, [&](const platform::RunningApp &entry) {
        return entry.isSameApp(*app) || workspace.isTerminated(entry);
    });
    m_order.insert(m_order.begin(), *app);
    // One entry is added per call, so dropping one is enough.
    if (m_order.size() > size_t(limit))
        m_order.pop_back();
}

std::optional<platform::RunningApp> RecentApps::back() const
{
    platform::Workspace &workspace = platform::service<platform::Workspace>();
    const std::optional<platform::RunningApp> front = workspace.frontmostApplication();
    // With A then B recorded, this gives B while A is frontmost, but A while this process is,
    // since it is never recorded.
    for (const platform::RunningApp &entry : m_order) {
        if (workspace.isTerminated(entry))
            continue;
        if (front && front->isSameApp(entry))
            continue;
        return entry;
    }
    return std::nullopt;
}
