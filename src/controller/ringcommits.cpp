#include "controller/ringcommits.h"

#include "platform/timer.h"
#include "controller/logging.h"
#include "controller/ringcore.h"

RingCommits::RingCommits(RingCore &core) : m_core(core), m_follow(core.in.timers()) {}

RingCommits::~RingCommits() = default;

void RingCommits::carryOut(const CommitPlan &plan, const RingApp &app, const std::optional<WindowChip> &chip,
                              const std::optional<platform::ScreenInfo> &screen)
{
    using Step = CommitPlan::Step;
    const auto &s = m_core.in.world;
    auto openPicked = [&] {
        openEntry(app);
        if (plan.follow)
            follow(app);
    };
    switch (plan.step) {
    case Step::nothing:
        return;
    case Step::openSlot:
        if (plan.shiftMove && screen && app.running) {
            // The windows of this opening, else the app's windows now.
            QList<WindowInfo> windows = m_core.s.filling.loaded.windows.value(app.running->pid);
            if (windows.isEmpty())
                windows = s.windowsOf(app.running->pid);
            if (!windows.isEmpty())
                s.moveToScreen(windows.first(), screen->visibleFrame);
        }
        openPicked();
        return;
    case Step::minimizeApp: {
        QList<WindowInfo> openWindows = s.windowsOf(app.running->pid);
        openWindows.removeIf([](const WindowInfo &w) { return w.isMinimized; });
        if (openWindows.isEmpty()) {
            openPicked();
            return;
        }
        for (const WindowInfo &w : std::as_const(openWindows))
            if (!s.minimize(w))
                qCWarning(lcController) << "a window of the frontmost app did not minimize:" << w.element;
        const std::optional<qint32> previous = s.previousPID();
        if (previous && *previous != app.running->pid)
            s.activate(*previous);
        return;
    }
    case Step::hideApp:
        s.hideApp(*app.running);
        return;
    case Step::window: {
        const WindowInfo &w = std::get<WindowInfo>(chip->kind);
        if (plan.shiftMove) {
            if (screen)
                s.moveToScreen(w, screen->visibleFrame);
        } else if (plan.minimizeIfFocused && s.isFocused(w, app.running->pid) && s.minimize(w)) {
            return;
        }
        s.raise(w, *app.running);
        s.glideToWindow(w);
        return;
    }
    case Step::openChipApp: {
        const RingApp &other = std::get<RingApp>(chip->kind);
        s.openApp(other);
        follow(other);
        return;
    }
    case Step::openURL:
        if (const auto *file = std::get_if<WindowChip::File>(&chip->kind))
            s.openURL(file->url);
        else if (const auto *reveal = std::get_if<WindowChip::Reveal>(&chip->kind))
            s.openURL(reveal->url);
        return;
    case Step::openItem:
        s.openItem(std::get<RingItem>(chip->kind));
        return;
    case Step::goToDesktop:
        s.goToDesktop(std::get<Desktops::Tile>(chip->kind), screen);
        return;
    case Step::requestAccess:
        s.requestAccess();
        return;
    }
}

void RingCommits::openEntry(const RingApp &app)
{
    const auto &s = m_core.in.world;
    if (const RingItem *item = app.item())
        s.openItem(*item);
    else if (app.isApp())
        s.openApp(app);
    else if ((app.isFolder() || app.isTrash()) && app.url)
        s.openURL(*app.url);
}

void RingCommits::goBack(const RingApp &app)
{
    openEntry(app);
    follow(app);
}

void RingCommits::follow(const RingApp &app)
{
    if (const std::optional<qint32> pid = app.pid(); pid && app.running) {
        m_core.in.world.glideToApp(*pid, false);
        return;
    }
    if (!app.bundleID)
        return;
    // Look for the launched app every 150 ms for 3 s; the glide goes to its first instance.
    const QString bundleID = *app.bundleID;
    m_core.s.following.polls = 0;
    // The timer is this object's: its action never outlives it.
    m_follow->start(followPollMs, true, [this, bundleID] {
        if (const std::optional<qint32> pid = m_core.in.world.runningPID(bundleID)) {
            m_follow->stop();
            m_core.in.world.glideToApp(*pid, true);
            return;
        }
        if (++m_core.s.following.polls >= followPolls)
            m_follow->stop();
    });
}
