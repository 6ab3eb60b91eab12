/*
 * Turns a commit plan into signals: carryOut switches on the plan's step, openEntry picks the
 * signal that fits the kind of slot, and follow sends the pointer after the app. Minimizing goes
 * straight through the inputs instead, because its result is needed at once. goBack takes the same
 * open-then-follow route without a plan. One timer and one counter serve all follows.
 */
#include "controller/ringcommits.h"

#include "platform/timer.h"
#include "controller/logging.h"

RingCommits::RingCommits(const RingControllerServices::Picks &world, const QHash<qint32, QList<WindowInfo>> &windows,
                         const platform::TimerFactory &timers)
    : m_world(world), m_windows(windows), m_follow(timers())
{
}

RingCommits::~RingCommits() = default;

// The plan must fit its arguments: minimizeApp, hideApp and window read app.running unchecked, and
// the steps from window to goToDesktop read chip unchecked, where std::get throws if the chip
// holds another kind.
void RingCommits::carryOut(const CommitPlan &plan, const RingApp &app, const std::optional<WindowChip> &chip,
                              const std::optional<platform::ScreenInfo> &screen)
{
    using Step = CommitPlan::Step;
    const auto &s = m_world;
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
            QList<WindowInfo> windows = m_windows.value(app.running->pid);
            if (windows.isEmpty())
                windows = s.windowsOf(app.running->pid);
            if (!windows.isEmpty())
                emit moveToScreen(windows.first(), screen->visibleFrame);
        }
        openPicked();
        return;
    case Step::minimizeApp: {
        QList<WindowInfo> openWindows = s.windowsOf(app.running->pid);
        openWindows.removeIf([](const WindowInfo &w) { return w.isMinimized; });
        // With every window minimized already, or none at all, the pick opens the app instead of
        // doing nothing.
        if (openWindows.isEmpty()) {
            openPicked();
            return;
        }
        for (const WindowInfo &w : std::as_const(openWindows))
            if (!s.minimize(w))
                qCWarning(lcController) << "a window of the frontmost app did not minimize:" << w.element;
        // The previous process comes forward unless it is the app just minimized. A window that
        // failed to minimize is only logged and does not stop this.
        const std::optional<qint32> previous = s.previousPID();
        if (previous && *previous != app.running->pid)
            emit activate(*previous);
        return;
    }
    case Step::hideApp:
        emit hideApp(*app.running);
        return;
    case Step::window: {
        const WindowInfo &w = std::get<WindowInfo>(chip->kind);
        if (plan.shiftMove) {
            // The checks run left to right, so the window is minimized only when it is focused. If
            // minimizing fails, control goes on below and the window is raised like any other.
            if (screen)
                emit moveToScreen(w, screen->visibleFrame);
        } else if (plan.minimizeIfFocused && s.isFocused(w, app.running->pid) && s.minimize(w)) {
            return;
        }
        emit raise(w, *app.running);
        emit glideToWindow(w);
        return;
    }
    case Step::openChipApp: {
        const RingApp &other = std::get<RingApp>(chip->kind);
        emit openApp(other);
        follow(other);
        return;
    }
    case Step::openURL:
        if (const auto *file = std::get_if<WindowChip::File>(&chip->kind))
            emit openURL(file->url);
        else if (const auto *reveal = std::get_if<WindowChip::Reveal>(&chip->kind))
            emit openURL(reveal->url);
        return;
    case Step::openItem:
        emit openItem(std::get<RingItem>(chip->kind));
        return;
    case Step::goToDesktop:
        emit goToDesktop(std::get<Desktops::Tile>(chip->kind), screen);
        return;
    case Step::requestAccess:
        emit requestAccess();
        return;
    }
}

void RingCommits::openEntry(const RingApp &app)
{
    if (const RingItem *item = app.item())
        emit openItem(*item);
    else if (app.isApp())
        emit openApp(app);
    else if ((app.isFolder() || app.isTrash()) && app.url)
        emit openURL(*app.url);
}

void RingCommits::goBack(const RingApp &app)
{
    openEntry(app);
    follow(app);
}

void RingCommits::follow(const RingApp &app)
{
    if (const std::optional<qint32> pid = app.pid(); pid && app.running) {
        emit glideToApp(*pid, false);
        return;
    }
    // Without a bundle identifier there is nothing to look the launched app up by.
    if (!app.bundleID)
        return;
    // Look for the launched app every 150 ms for 3 s; the glide goes to its first instance.
    const QString bundleID = *app.bundleID;
    // Each follow starts its own count, so an earlier launch cannot use up its looks.
    m_polls = 0;
    // The timer is this object's: its action never outlives it.
    m_follow->start(followPollMs, true, [this, bundleID] {
        if (const std::optional<qint32> pid = m_world.runningPID(bundleID)) {
            m_follow->stop();
            emit glideToApp(*pid, true);
            return;
        }
        if (++m_polls >= followPolls)
            m_follow->stop();
    });
}
