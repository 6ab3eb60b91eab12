/*
 * Carries a ring opening from the release of the trigger to its end. triggerUp() decides between
 * staying open, committing and closing; commit() checks the selection, copies what it needs,
 * closes the ring and hands a plan to carryOut(), which acts through the services. Opening an app
 * may go on in follow(), which waits for it to run. close() empties the ring and starts the
 * delayed memory trimming. Services are optional callbacks, so they are tested before being
 * called.
 */
#include "controller/commitplan.h"
#include "controller/logging.h"
#include "controller/release.h"
#include "controller/ringcontroller.h"
#include "ringview/clickshield.h"
#include "ringview/ringpanel.h"
#include "ringview/ringview.h"

#include <QPointer>

void RingController::triggerUp()
{
    const bool leftDown = m_services.leftButtonDown && m_services.leftButtonDown();
    switch (Release::release(m_s.mode, leftDown, m_s.selecting.selection.has_value(), now() - m_s.opening.openedAt)) {
    case Release::OnRelease::ignore:
        return;
    case Release::OnRelease::sticky:
        goSticky();
        return;
    case Release::OnRelease::commit:
        // Dereferencing relies on release() answering commit only when told that there is a
        // selection.
        commit(*m_s.selecting.selection);
        return;
    case Release::OnRelease::tap:
        goSticky();
        // Marks this sticky opening as begun by a tap; close() clears the mark.
        m_s.opening.tappedAt = now();
        return;
    case Release::OnRelease::close:
        close();
        return;
    }
}

void RingController::commit(const RingSelection &selection)
{
    // A selection made before the ring was refilled may name a slot or chip that is gone: close, do nothing.
    const bool slotExists = selection.app >= 0 && selection.app < m_s.filling.apps.size();
    const QList<WindowChip> &shown = view()->chips();
    const bool chipExists = !selection.chip || (*selection.chip >= 0 && *selection.chip < shown.size());
    if (!slotExists || !chipExists) {
        qCWarning(lcController) << "the selection names no slot or chip any more; nothing is done";
        close();
        return;
    }
    // Everything the action needs is copied or read before close(), which clears the apps, hides
    // the chips and resets the view.
    const RingApp app = m_s.filling.apps[selection.app];
    const std::optional<WindowChip> chip = selection.chip ? std::optional<WindowChip>(shown[*selection.chip]) : std::nullopt;
    const std::optional<platform::ScreenInfo> screen = m_screen;
    const platform::ModifierFlags flags = m_services.modifierFlags ? m_services.modifierFlags() : platform::ModifierFlags();
    const std::optional<qint32> frontmost = view()->state().frontmostPID;

    note("picked");
    // The ring closes before the action runs, so whatever the action opens or raises does not come
    // up underneath it.
    close();
    emit picked();

    // Stays empty for an app that is not running, so there is no process to compare with the
    // frontmost one.
    std::optional<CurrentAppPick> pickAction;
    if (app.running)
        pickAction = action(m_services.currentAppPick ? m_services.currentAppPick() : CurrentAppPick::nothing,
                            app.running->pid, frontmost);
    const CommitPlan plan = planCommit(app, chip ? &chip->kind : nullptr, flags.testFlag(platform::Modifier::shift),
                                       pickAction, m_s.filling.trusted, screen.has_value());
    carryOut(plan, app, chip, screen);
}

void RingController::carryOut(const CommitPlan &plan, const RingApp &app, const std::optional<WindowChip> &chip,
                              const std::optional<platform::ScreenInfo> &screen)
{
    using Step = CommitPlan::Step;
    const auto &s = m_services;
    auto openPicked = [&] {
        openEntry(app);
        if (plan.follow)
            follow(app);
    };
    switch (plan.step) {
    case Step::nothing:
        return;
    case Step::openSlot:
        if (plan.shiftMove && screen && app.running && s.moveToScreen) {
            // The windows of this opening, else the app's windows now.
            QList<WindowInfo> windows = m_s.filling.loaded.windows.value(app.running->pid);
            if (windows.isEmpty() && s.windowsOf)
                windows = s.windowsOf(app.running->pid);
            if (!windows.isEmpty())
                s.moveToScreen(windows.first(), screen->visibleFrame);
        }
        openPicked();
        return;
    case Step::minimizeApp: {
        QList<WindowInfo> openWindows = s.windowsOf ? s.windowsOf(app.running->pid) : QList<WindowInfo>();
        // Windows already minimized do not count: with none left open, the pick opens the app
        // instead.
        openWindows.removeIf([](const WindowInfo &w) { return w.isMinimized; });
        if (openWindows.isEmpty()) {
            openPicked();
            return;
        }
        // One window failing to minimize is logged and does not hold up the others.
        for (const WindowInfo &w : std::as_const(openWindows))
            if (s.minimize && !s.minimize(w))
                qCWarning(lcController) << "a window of the frontmost app did not minimize:" << w.element;
        // Focus goes back to the previous app, unless that is the very app just minimized.
        const std::optional<qint32> previous = s.previousPID ? s.previousPID() : std::nullopt;
        if (previous && *previous != app.running->pid && s.activate)
            s.activate(*previous);
        return;
    }
    case Step::hideApp:
        if (s.hideApp)
            s.hideApp(*app.running);
        return;
    case Step::window: {
        const WindowInfo &w = std::get<WindowInfo>(chip->kind);
        // Shift moves the window to the ring's screen and rules out minimizing. Without it, a
        // focused window is minimized and the work ends there; if it is not focused or refuses, it
        // is raised like any other.
        if (plan.shiftMove) {
            if (screen && s.moveToScreen)
                s.moveToScreen(w, screen->visibleFrame);
        } else if (plan.minimizeIfFocused && s.isFocused && s.isFocused(w, app.running->pid) && s.minimize
                   && s.minimize(w)) {
            return;
        }
        if (s.raise)
            s.raise(w, *app.running);
        if (s.glideToWindow)
            s.glideToWindow(w);
        return;
    }
    case Step::openChipApp: {
        const RingApp &other = std::get<RingApp>(chip->kind);
        if (s.openApp)
            s.openApp(other);
        follow(other);
        return;
    }
    // Only file and reveal chips carry a URL here; another kind of chip opens nothing.
    case Step::openURL:
        if (s.openURL) {
            if (const auto *file = std::get_if<WindowChip::File>(&chip->kind))
                s.openURL(file->url);
            else if (const auto *reveal = std::get_if<WindowChip::Reveal>(&chip->kind))
                s.openURL(reveal->url);
        }
        return;
    case Step::openItem:
        if (s.openItem)
            s.openItem(std::get<RingItem>(chip->kind));
        return;
    case Step::goToDesktop:
        if (s.goToDesktop)
            s.goToDesktop(std::get<Desktops::Tile>(chip->kind), screen);
        return;
    case Step::requestAccess:
        if (s.requestAccess)
            s.requestAccess();
        return;
    }
}

void RingController::openEntry(const RingApp &app)
{
    const auto &s = m_services;
    // Items are tested first, then apps; a folder or the trash needs a URL, and an entry matching
    // none of these does nothing.
    if (const RingItem *item = app.item()) {
        if (s.openItem)
            s.openItem(*item);
    } else if (app.isApp()) {
        if (s.openApp)
            s.openApp(app);
    } else if ((app.isFolder() || app.isTrash()) && app.url) {
        if (s.openURL)
            s.openURL(*app.url);
    }
}

void RingController::goBack(const RingApp &app)
{
    // A handler set in switchBack replaces the whole default, including the picked() signal.
    if (switchBack) {
        switchBack(app);
        return;
    }
    emit picked();
    openEntry(app);
    follow(app);
}

void RingController::follow(const RingApp &app)
{
    // A running app can be glided to at once, with false; the true further down marks one that had
    // to be waited for.
    if (const std::optional<qint32> pid = app.pid(); pid && app.running) {
        if (m_services.glideToApp)
            m_services.glideToApp(*pid, false);
        return;
    }
    // Without a bundle ID, or a way to look it up, a launch cannot be recognised, so no polling
    // starts.
    if (!app.bundleID || !m_services.runningPID)
        return;
    // Look for the launched app every 150 ms for 3 s; the glide goes to its first instance.
    const QString bundleID = *app.bundleID;
    m_followPolls = 0;
    // The timer's callback can run after the controller is destroyed, so it holds a guarded
    // pointer and checks it first.
    QPointer<RingController> self(this);
    m_follow->start(followPollMs, true, [self, bundleID] {
        if (!self)
            return;
        if (const std::optional<qint32> pid = self->m_services.runningPID(bundleID)) {
            self->m_follow->stop();
            if (self->m_services.glideToApp)
                self->m_services.glideToApp(*pid, true);
            return;
        }
        // Counted after a failed look, so an app that never appears stops the timer after
        // followPolls attempts.
        if (++self->m_followPolls >= followPolls)
            self->m_follow->stop();
    });
}

void RingController::close()
{
    note("closing");
    // Set before trimMemory() is called, as its callbacks do nothing unless the ring is hidden.
    m_s.mode = RingMode::hidden;
    auto &busy = m_s.interaction;
    m_s.opening.tappedAt.reset();
    busy.naming.reset();
    busy.namingDone = nullptr;
    m_s.selecting.heldAt.reset();
    busy.pressing.reset();
    busy.fileDragArc.reset();
    busy.iconDragging = false;
    RingView *v = view();
    v->setIconDrag(std::nullopt);
    v->setNamingText(std::nullopt);
    busy.query.clear();
    busy.found.clear();
    v->setDimmedApps({});
    v->setSearchText(std::nullopt);
    // Gives the next opening a number different from the one just ended.
    ++m_s.filling.session;
    m_tick->stop();
    m_load->stop();
    // The panel leaves the screen before chips and apps are cleared, so the ring is not seen
    // emptying.
    m_panel->orderOut();
    for (const auto &shield : m_shields)
        shield->orderOut();
    v->hideChips();
    if (m_services.releaseCaches)
        m_services.releaseCaches();
    trimMemory();
    v->setApps({});
    m_s.filling.apps.clear();
    m_s.filling.overflow.clear();
    m_s.filling.dragged.clear();
    m_s.filling.loaded.windows.clear();
}

void RingController::trimMemory()
{
    QPointer<RingController> self(this);
    m_trim->start(trimFirstMs, false, [self] {
        // A ring opened again in the meantime cancels the trimming, and the second round is then
        // not scheduled either.
        if (!self || self->m_s.mode != RingMode::hidden)
            return;
        if (self->m_services.relieveMemory)
            self->m_services.relieveMemory();
        self->note("trimmed (0.5 s)");
        // The second wait starts when the first round ends, so the 15.5 s in its note are 0.5 s
        // plus 15 s.
        self->m_trim->start(trimSecondMs, false, [self] {
            if (!self || self->m_s.mode != RingMode::hidden)
                return;
            if (self->m_services.relieveMemory)
                self->m_services.relieveMemory();
            self->note("trimmed (15.5 s)");
        });
    });
}
