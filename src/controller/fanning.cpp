// Fan-outs of the open ring: what each slot fans out, showing and re-showing chips, and the background loads
// of windows, badges, Desktops and folders that feed them.
#include "controller/fanoutloads.h"
#include "controller/fanouts.h"
#include "controller/icondrag.h"
#include "controller/ringcontroller.h"
#include "controller/ringfilling.h"
#include "platform/registry.h"
#include "platform/workspace.h"
#include "system/desktops.h"
#include "system/dockbadges.h"
#include "ringview/ringview.h"

#include <QGuiApplication>
#include <QPointer>

// Collects what the filling and the loads know so far and lets FanOuts::chipsFor decide. No value
// for a slot out of range. Calling it can have a side effect: it may start a folder load.
std::optional<QList<WindowChip>> RingController::chips(int slot)
{
    if (slot < 0 || slot >= m_s.filling.apps.size())
        return std::nullopt;
    FanOuts::Inputs in;
    in.windowLayout = m_s.filling.windowLayout;
    in.windowsLoaded = m_s.filling.windowsLoaded;
    in.trusted = m_s.filling.trusted;
    in.windows = m_s.filling.loaded.windows;
    in.counts = m_s.filling.loaded.counts;
    in.overflow = m_s.filling.overflow;
    // No value means the folder has not been listed yet, which is different from a listing that is
    // empty.
    in.folderItems = [](const QUrl &folder) -> std::optional<QList<QUrl>> {
        const auto &items = FanOutLoads::folders().items;
        const auto found = items.constFind(folder);
        return found == items.constEnd() ? std::nullopt : std::optional(*found);
    };
    // Passed as a function, so that the Desktops are looked up only if chipsFor asks for them.
    in.desktopChips = [this] { return desktopChips(); };
    // The drop actions' catalogue offers its chips once it exists; until then a group fans out nothing.
    in.actionChips = [](DropActionGroup) { return QList<WindowChip>{}; };
    in.appSlot = [](const RingItem &member) {
        auto *workspace = platform::serviceIfInstalled<platform::Workspace>();
        return FanOuts::appSlot(member, workspace ? workspace->runningApplications() : std::vector<platform::RunningApp>{});
    };
    const FanOuts::Chips result = FanOuts::chipsFor(m_s.filling.apps.at(slot), in);
    // The chips known now are returned without waiting; when the load ends, loadFolder's callback
    // decides whether to show the fan again.
    if (result.loadFolder)
        loadFolder(*result.loadFolder);
    return result.chips;
}

// Builds the Desktop chips once and keeps them until loadWindows or a finished loadDesktopApps
// clears them. Before the apps per Desktop have arrived, the tiles are made with an empty map.
QList<WindowChip> RingController::desktopChips()
{
    if (m_desktopChips)
        return *m_desktopChips;
    const QScreen *screen = m_panel->screen();
    const QList<Desktops::Tile> tiles = Desktops::tiles(Desktops::displays(), Desktops::displayID(screen),
                                                        m_desktopApps.value_or(Desktops::AppsBySpace{}));
    QList<WindowChip> chips;
    for (const Desktops::Tile &tile : tiles)
        chips << WindowChip(tile);
    m_desktopChips = chips;
    if (const std::optional<QImage> picture = Desktops::picture(screen))
        view()->setDesktopPicture(*picture);
    return chips;
}

// Does nothing when the slot is already fanned out, so a caller that wants to replace its chips
// must fold them first.
void RingController::expand(int slot, const QList<WindowChip> &chips)
{
    if (m_s.selecting.expandedApp == slot)
        return;
    m_s.selecting.expandedApp = slot;
    const bool inOrder = slot < m_s.filling.apps.size() && FanOuts::inOrder(m_s.filling.apps.at(slot));
    view()->showChips(chips, slot, inOrder);
    if (m_services.note) {
        const qsizetype count = chips.size();
        m_services.note([count] { return QStringLiteral("fanned out %1").arg(count); });
    }
    if (view()->state().showsThumbnails && m_interactions.requestThumbnails) {
        QList<quint32> ids;
        // Only windows that have an id can be asked for; a slot without a process sends an empty
        // list.
        if (const std::optional<qint32> pid = m_s.filling.apps.value(slot).pid())
            for (const WindowInfo &window : m_s.filling.loaded.windows.value(*pid))
                if (window.id)
                    ids << *window.id;
        m_interactions.requestThumbnails(ids, true);
    }
}

// Shows a slot's fan anew with freshly read chips. Folding comes first because expand ignores a
// slot that is still expanded. The pointer's place is then recorded as the hold, so that the
// selection survives chips moving under a resting pointer, and the ring stays open without the
// trigger.
void RingController::refan(int slot)
{
    if (m_s.selecting.expandedApp)
        foldChips();
    select(RingSelection::slot(slot));
    if (const std::optional<QList<WindowChip>> fan = chips(slot); fan && !fan->isEmpty())
        expand(slot, *fan);
    m_s.selecting.heldAt = mouseLocation();
    m_s.mode = RingMode::sticky;
}

// Restores a fan opened with the keyboard after a load. It acts only while the selection is still
// on that slot and its chips are folded, so a caller with new data must fold first.
void RingController::fanOutAgain()
{
    const std::optional<int> k = m_s.selecting.keyFan;
    const std::optional<RingSelection> &selection = m_s.selecting.selection;
    if (!k || *k >= m_s.filling.apps.size() || !selection || selection->app != *k || m_s.selecting.expandedApp == k)
        return;
    select(RingSelection::slot(*k));
    // Written back after select, so that the slot remains the keyboard's fan whatever select does
    // to that field.
    m_s.selecting.keyFan = k;
    const std::optional<QList<WindowChip>> fan = chips(*k);
    if (!fan || fan->isEmpty())
        return;
    expand(*k, *fan);
    // Moves the selection from the slot to the chip nearest to it, or leaves it on the slot when
    // the view names none.
    const std::optional<int> nearest = view()->chipNearestApp();
    select(nearest ? RingSelection::window(*k, *nearest) : RingSelection::slot(*k));
}

// Starts the background loads of an opening. The Desktop caches are cleared first, since they hold
// for one opening only. The processes and the trust flag are taken now and travel with the
// request, while the callback works on the slots as they are when it arrives.
void RingController::loadWindows()
{
    m_desktopChips.reset();
    m_desktopApps.reset();
    m_loads->newOpening();
    const QList<qint32> pids = RingFilling::pids(m_s.filling.apps);
    const bool trusted = m_s.filling.trusted;
    QPointer<RingController> self(this);
    m_loads->loadWindows(pids, trusted, [self, trusted](FanOutLoads::WindowLoad load) {
        if (!self)
            return;
        auto &filling = self->m_s.filling;
        // Stored together with the windows, so that the flag matches the one they were listed
        // under.
        filling.trusted = trusted;
        filling.loaded.windows = std::move(load.windows);
        filling.loaded.counts = load.counts;
        filling.windowsLoaded = true;
        // An app's open chips were made from the earlier lists. Folding them also lets fanOutAgain
        // below reopen a keyboard fan, which it would skip while the slot is expanded.
        if (const std::optional<int> e = self->m_s.selecting.expandedApp; e && *e < filling.apps.size() && filling.apps.at(*e).isApp())
            self->foldChips();
        self->m_lastCounts = filling.loaded.counts;
        self->view()->setWindowCounts(RingFilling::slotCounts(filling.apps, filling.loaded.counts));
        self->fanOutAgain();
    });
    // The apps per Desktop are loaded only when the ring has a Desktops slot, and once even if it
    // has several.
    for (const RingApp &app : std::as_const(m_s.filling.apps))
        if (const RingItem *item = app.item(); item && item->kind == RingItem::Kind::desktops) {
            loadDesktopApps();
            break;
        }
}

void RingController::loadBadges()
{
    QList<std::optional<QString>> perSlot;
    if (m_interactions.showsBadges && m_interactions.showsBadges()) {
        // The badges live in memory, kept by a listener on this thread: read at once, no load to wait for.
        const DockBadges::Map badges = m_interactions.badges ? m_interactions.badges() : DockBadges::Map{};
        // One entry per slot in ring order, empty where there is no badge, so that positions match
        // the slots. With badges turned off the list stays empty and is still sent to the view.
        for (const RingApp &app : std::as_const(m_s.filling.apps))
            perSlot << DockBadges::badge(app, badges);
    }
    view()->setNotificationBadges(perSlot);
}

void RingController::loadDesktopApps()
{
    QPointer<RingController> self(this);
    m_loads->loadDesktopApps([self](QHash<qint64, QList<qint32>> apps) {
        if (!self)
            return;
        self->m_desktopApps = apps;
        // If no chips have been built yet, the next desktopChips call picks up the stored apps.
        // Otherwise the kept chips lack them, so they are dropped and an open Desktops fan is
        // folded.
        if (!self->m_desktopChips)
            return;
        self->m_desktopChips.reset();
        if (const std::optional<int> e = self->m_s.selecting.expandedApp; e && *e < self->m_s.filling.apps.size())
            if (const RingItem *item = self->m_s.filling.apps.at(*e).item(); item && item->kind == RingItem::Kind::desktops)
                self->foldChips();
    });
}

// Lists a folder in the background, then describes the present state to FanOuts::afterFolderLoad
// and carries out its answer. The state is read when the load ends, as the user may have moved on
// since it started.
void RingController::loadFolder(const QUrl &folder)
{
    QPointer<RingController> self(this);
    m_loads->loadFolder(folder, [self, folder](bool same) {
        if (!self)
            return;
        const auto &apps = self->m_s.filling.apps;
        const auto &selecting = self->m_s.selecting;
        // Compares by URL because a slot index may stand for another entry after a refill.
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
            // fanOutAgain skips a slot that is still expanded, so the old chips have to go first.
            if (selecting.expandedApp)
                self->foldChips();
            self->fanOutAgain();
            return;
        case FanOuts::FolderFollowUp::refan:
            // Needs an expanded slot; heldOnFolder is true only when there is one. The index is
            // passed by value, so folding inside refan doesn't lose it.
            self->refan(*selecting.expandedApp);
            return;
        case FanOuts::FolderFollowUp::fold:
            self->foldChips();
            return;
        }
    });
}
