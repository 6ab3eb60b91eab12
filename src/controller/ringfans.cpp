/*
 * Finds the chips a slot fans out, shows them, and runs the loads they depend on. An opening
 * starts the window load and reads the badges; results land in the shared filling, chips made from
 * older data are folded, and a fan opened by keyboard is opened again from the new data. Folder
 * contents are loaded when a slot asks for them, desktop tiles are built on first use and cached
 * in the filling. Without a given runner, loads queue up and run on the main thread from one
 * timer.
 */
#include "controller/ringfans.h"

#include "controller/fanouts.h"
#include "controller/ringcore.h"
#include "controller/ringfilling.h"
#include "ringview/ringpanel.h"
#include "controller/ringcontrollerinputs.h"
#include "system/desktops.h"
#include "system/dockbadges.h"

// The source closures are copied into the loads, so those do not reach back into this object. The
// core is captured by reference and must outlive them; the loads ask it whether the ring is still
// showing.
RingFans::RingFans(RingCore &core, const FanSources &sources, const platform::TimerFactory &timers,
                   std::optional<FanOutLoads::Runner> runner)
    : m_core(core), m_sources(sources), m_load(timers())
{
    FanOutLoads::Sources loads;
    loads.windows = [source = sources.windowSource](const QList<qint32> &pids, bool trusted) {
        RingFilling::WindowLoad listed = source(pids, trusted);
        return FanOutLoads::WindowLoad{std::move(listed.windows), std::move(listed.counts)};
    };
    loads.appsBySpace = sources.appsBySpace;
    loads.recentItems = sources.recentItems;
    m_loads = std::make_unique<FanOutLoads>(
        std::move(loads), [&core] { return core.state().mode != RingMode::hidden; }, core.filling().session,
        runner ? *runner : afterFirstFrame());
}

RingFans::~RingFans()
{
    *m_alive = false;
}

// The loads run on the main thread right after the ring's first frame, in the order they were asked for.
FanOutLoads::Runner RingFans::afterFirstFrame()
{
    return [this, alive = std::weak_ptr<bool>(m_alive)](std::function<void()> background, std::function<void()> main, bool) {
        if (alive.expired())
            return;
        // Only the first request starts the timer; further ones made before it fires join the same
        // queue.
        m_pendingLoads.emplace_back(std::move(background), std::move(main));
        if (m_load->isActive())
            return;
        m_load->start(0, false, [this, alive] {
            if (alive.expired())
                return;
            // The queue is emptied before it is run, so a load requested by one of the apply steps
            // goes into a fresh list and does not disturb this loop. Each result is applied before
            // the next load's work starts: work A, apply A, work B, apply B.
            const auto loads = std::exchange(m_pendingLoads, {});
            for (const auto &[work, apply] : loads) {
                work();
                apply();
            }
        });
    };
}

// Only the timer stops. Requests already queued stay in m_pendingLoads and run ahead of the next
// one that starts it.
void RingFans::stop()
{
    m_load->stop();
}

// Gives nothing for a slot out of range. Asking can have a side effect: a folder slot may start a
// load, whose callback later decides whether to fan out again.
std::optional<QList<WindowChip>> RingFans::chips(int slot)
{
    const auto &filling = m_core.state().filling;
    if (slot < 0 || slot >= filling.apps.size())
        return std::nullopt;
    FanOuts::Inputs in;
    in.windowLayout = filling.windowLayout;
    in.windowsLoaded = filling.windowsLoaded;
    in.trusted = filling.trusted;
    in.windows = filling.loaded.windows;
    in.counts = filling.loaded.counts;
    in.overflow = filling.overflow;
    // No value means the folder has not been loaded yet, which is different from a loaded folder
    // that is empty.
    in.folderItems = [](const QUrl &folder) -> std::optional<QList<QUrl>> {
        const auto &items = FanOutLoads::folders().items;
        const auto found = items.constFind(folder);
        return found == items.constEnd() ? std::nullopt : std::optional(*found);
    };
    in.desktopChips = [this] { return desktopChips(); };
    in.actionChips = [this](DropActionGroup group) { return m_sources.actionChips(group, m_core.state().filling.dragged); };
    in.appSlot = [this](const RingItem &member) { return FanOuts::appSlot(member, m_sources.runningApps()); };
    const FanOuts::Chips result = FanOuts::chipsFor(filling.apps.at(slot), in);
    if (result.loadFolder)
        loadFolder(*result.loadFolder);
    return result.chips;
}

// The cache holds until the next window load or until the apps per desktop arrive. An empty list
// is cached as well, as the optional is then set.
QList<WindowChip> RingFans::desktopChips()
{
    auto &filling = m_core.filling();
    if (filling.desktopChips)
        return *filling.desktopChips;
    const QScreen *screen = m_core.panel().screen();
    // Before the apps per desktop have been loaded, the tiles are made with an empty map;
    // loadDesktopApps() drops them once the answer is in.
    const QList<Desktops::Tile> tiles = Desktops::tiles(Desktops::displays(), Desktops::displayID(screen),
                                                        filling.desktopApps.value_or(Desktops::AppsBySpace{}));
    QList<WindowChip> chips;
    for (const Desktops::Tile &tile : tiles)
        chips << WindowChip(tile);
    filling.desktopChips = chips;
    if (const std::optional<QImage> picture = Desktops::picture(screen))
        m_core.setDesktopPicture(*picture);
    return chips;
}

// The slot must not be negative. A slot already expanded is left as it is, so showing new chips
// for it requires folding it first.
void RingFans::expand(int slot, const QList<WindowChip> &chips)
{
    const auto &s = m_core.state();
    if (s.selecting.expandedApp == slot)
        return;
    const bool inOrder = slot < s.filling.apps.size() && FanOuts::inOrder(s.filling.apps.at(slot));
    m_core.showChips(chips, slot, inOrder);
    const qsizetype count = chips.size();
    m_core.note([count] { return QStringLiteral("fanned out %1").arg(count); });
    if (s.shown.showsThumbnails) {
        QList<quint32> ids;
        // value() gives a default RingApp for a slot past the end, where at() would be out of
        // range. Windows without an id have no picture to ask for and are skipped.
        if (const std::optional<qint32> pid = s.filling.apps.value(slot).pid())
            for (const WindowInfo &window : s.filling.loaded.windows.value(*pid))
                if (window.id)
                    ids << *window.id;
        emit thumbnailsWanted(ids, true);
    }
}

// Folding comes first because expand() ignores a slot that is still expanded. The slot itself is
// selected, since an earlier chip index may not fit the new chips, and the selection is held so
// that a resting pointer does not take it away.
void RingFans::refan(int slot)
{
    if (m_core.state().selecting.expandedApp)
        m_core.foldChips();
    m_core.select(RingSelection::slot(slot));
    if (const std::optional<QList<WindowChip>> fan = chips(slot); fan && !fan->isEmpty())
        expand(slot, *fan);
    m_core.holdSelection();
    m_core.setMode(RingMode::sticky);
}

void RingFans::fanOutAgain()
{
    const auto &selecting = m_core.state().selecting;
    const std::optional<int> k = selecting.keyFan;
    const std::optional<RingSelection> &selection = selecting.selection;
    // With keyFan 2 this goes on only if slot 2 still exists, is still the selected slot and is
    // not expanded. Once the user has moved to slot 3, a late load leaves the ring alone.
    if (!k || *k >= m_core.state().filling.apps.size() || !selection || selection->app != *k || selecting.expandedApp == k)
        return;
    // Back to the plain slot first, so that no old chip index stays selected if the fan turns out
    // empty.
    m_core.select(RingSelection::slot(*k));
    const std::optional<QList<WindowChip>> fan = chips(*k);
    if (!fan || fan->isEmpty())
        return;
    expand(*k, *fan);
    const std::optional<int> nearest = m_core.chipNearestSlot();
    m_core.select(nearest ? RingSelection::window(*k, *nearest) : RingSelection::slot(*k));
}

// Both read the filling's slots, so the filling must be in place before this is called.
void RingFans::loadForOpening()
{
    loadWindows();
    loadBadges();
}

// What was cached for the previous opening is dropped before the loads are asked for, since a
// runner may deliver at once.
void RingFans::loadWindows()
{
    auto &filling = m_core.filling();
    filling.desktopChips.reset();
    filling.desktopApps.reset();
    m_loads->newOpening();
    const QList<qint32> pids = RingFilling::pids(filling.apps);
    const bool trusted = filling.trusted;
    // The access flag is captured by value, so the filling records the one this list was read
    // with.
    m_loads->loadWindows(pids, trusted, [this, trusted](FanOutLoads::WindowLoad load) {
        auto &current = m_core.filling();
        current.trusted = trusted;
        current.loaded.windows = std::move(load.windows);
        current.loaded.counts = load.counts;
        current.windowsLoaded = true;
        // Chips of an expanded app were made from the earlier window list. Folders and other slots
        // do not depend on it and stay open.
        if (const std::optional<int> e = m_core.state().selecting.expandedApp; e && *e < current.apps.size() && current.apps.at(*e).isApp())
            m_core.foldChips();
        current.lastCounts = current.loaded.counts;
        m_core.setWindowCounts(RingFilling::slotCounts(current.apps, current.loaded.counts));
        if (m_core.state().shown.showsThumbnails) {
            // The stored pictures of windows that are gone go; those of apps with windows to fan out are
            // brought up to date in the background.
            QSet<quint32> existing;
            QList<quint32> wanted;
            for (const QList<WindowInfo> &windows : std::as_const(current.loaded.windows))
                for (const WindowInfo &window : windows)
                    if (window.id) {
                        existing.insert(*window.id);
                        // One window alone gives no picture request. With windows 7 in one app and
                        // 8 and 9 in another, the pictures kept are 7, 8 and 9, and those wanted
                        // are 8 and 9.
                        if (windows.size() >= 2)
                            wanted << *window.id;
                    }
            emit thumbnailsKept(existing);
            emit thumbnailsWanted(wanted, false);
        }
        // Last, because it builds chips from the windows and counts stored above, and would return
        // early if the old fan were still expanded.
        fanOutAgain();
    });
    // One load serves all slots, so it is started at the first desktops slot and skipped when
    // there is none.
    for (const RingApp &app : std::as_const(filling.apps))
        if (const RingItem *item = app.item(); item && item->kind == RingItem::Kind::desktops) {
            loadDesktopApps();
            break;
        }
}

// The list has one entry per slot, in slot order, with no value for a slot without a badge. When
// badges are off, an empty list is still pushed, replacing the earlier one.
void RingFans::loadBadges()
{
    QList<std::optional<QString>> perSlot;
    if (m_sources.showsBadges()) {
        // The badges live in memory, kept by a listener on this thread: read at once, no load to wait for.
        const DockBadges::Map badges = m_sources.badges();
        for (const RingApp &app : std::as_const(m_core.state().filling.apps))
            perSlot << DockBadges::badge(app, badges);
    }
    m_core.setBadges(perSlot);
}

void RingFans::loadDesktopApps()
{
    m_loads->loadDesktopApps([this](QHash<qint64, QList<qint32>> apps) {
        const auto &s = m_core.state();
        m_core.filling().desktopApps = apps;
        // If no tiles were built yet there is nothing to redo: desktopChips() will find the apps
        // just stored. Otherwise the cached tiles are dropped, and folded if they are on screen.
        if (!s.filling.desktopChips)
            return;
        m_core.filling().desktopChips.reset();
        if (const std::optional<int> e = s.selecting.expandedApp; e && *e < s.filling.apps.size())
            if (const RingItem *item = s.filling.apps.at(*e).item(); item && item->kind == RingItem::Kind::desktops)
                m_core.foldChips();
    });
}

void RingFans::loadFolder(const QUrl &folder)
{
    m_loads->loadFolder(folder, [this, folder](bool same) {
        const auto &apps = m_core.state().filling.apps;
        const auto &selecting = m_core.state().selecting;
        // Slots are matched by the folder's address when the load ends, not by a remembered index,
        // as the slots may have changed in between.
        const auto isFolder = [&](std::optional<int> slot) {
            return slot && *slot < apps.size() && apps.at(*slot).url == folder;
        };
        FanOuts::FolderState state;
        state.same = same;
        state.keyFanIsFolder = isFolder(selecting.keyFan);
        state.heldOnFolder = selecting.heldAt && isFolder(selecting.expandedApp);
        state.expanded = selecting.expandedApp.has_value();
        switch (FanOuts::afterFolderLoad(state)) {
        case FanOuts::FolderFollowUp::none:
            return;
        case FanOuts::FolderFollowUp::keyboardFan:
            // Folded first, because fanOutAgain() does nothing while the keyboard's slot is still
            // expanded.
            if (selecting.expandedApp)
                m_core.foldChips();
            fanOutAgain();
            return;
        case FanOuts::FolderFollowUp::refan:
            // The slot is passed by value; refan() folds, which resets the very expandedApp it was
            // read from.
            refan(*selecting.expandedApp);
            return;
        case FanOuts::FolderFollowUp::fold:
            m_core.foldChips();
            return;
        }
    });
}
