// Right-click menus on the open ring and naming: a menu fits what lies under the pointer, nothing it does
// runs while it is up, and its choice is carried out once it has closed.
#include "controller/contextmenus.h"
#include "controller/ringcontroller.h"
#include "controller/fanoutloads.h"
#include "controller/ringfilling.h"
#include "ring/settings.h"
#include "ringview/ringview.h"

#include <QPointer>

// The pointer is converted to view coordinates first, because ringCenter is given in them. A point
// exactly on the hole's edge counts as outside.
bool RingController::isInMiddle() const
{
    const RingViewState &s = view()->state();
    return viewPoint(mouseLocation()).distance(s.ringCenter) < s.layout.holeRadius();
}

// Chooses the menu from the current selection: a chip's menu before its slot's, and the middle
// menu when nothing is selected and the pointer is in the hole. A ring that is only held goes
// sticky before a menu shows.
void RingController::rightClicked()
{
    if (m_s.mode == RingMode::hidden || m_s.interaction.naming)
        return;
    const std::optional<RingSelection> selection = m_s.selecting.selection;
    if (!selection) {
        if (!isInMiddle()) {
            close();
            return;
        }
        if (m_s.mode == RingMode::holding)
            goSticky();
        if (m_s.selecting.expandedApp)
            foldChips();
        showMenu(ContextMenus::middleMenu(m_interactions.menus), false);
        return;
    }
    const QList<RingApp> &apps = m_s.filling.apps;
    const int slot = selection->app;
    // A selected slot that isn't in the list closes the ring instead of being used as an index.
    if (slot < 0 || slot >= apps.size()) {
        close();
        return;
    }
    // A chip index outside the present chips isn't an error: the click then falls through to the
    // slot's own menu.
    const QList<WindowChip> &chips = view()->chips();
    if (selection->chip && *selection->chip >= 0 && *selection->chip < chips.size()) {
        const WindowChip &chip = chips.at(*selection->chip);
        const RingApp &entry = apps.at(slot);
        std::optional<ContextMenus::Menu> menu;
        if (const RingItem *item = entry.item(); item && item->kind == RingItem::Kind::collection)
            menu = ContextMenus::memberMenu(chip, *item, m_interactions.menus, chipFollowUps(slot));
        else
            menu = ContextMenus::chipMenu(chip, entry, m_interactions.menus, chipFollowUps(slot));
        // Checked before goSticky(), so a chip without a menu leaves a held ring as it is.
        if (!menu)
            return;
        if (m_s.mode == RingMode::holding)
            goSticky();
        showMenu(*menu, false);
        return;
    }
    if (apps.at(slot).moreCount())
        return;
    if (m_s.mode == RingMode::holding)
        goSticky();
    const std::optional<ContextMenus::Menu> menu = ContextMenus::slotMenu(apps.at(slot), m_interactions.menus);
    if (!menu)
        return;
    if (m_s.selecting.expandedApp)
        foldChips();
    showMenu(*menu, true);
}

// Relies on popUpMenu returning only after the menu has closed: menuOpen is true for just that
// call, and menu.choice is read after it. The pending display is flushed first, so the ring is up
// to date beneath the menu.
void RingController::showMenu(const ContextMenus::Menu &menu, bool slotMenu)
{
    view()->displayIfNeeded();
    m_s.interaction.menuOpen = true;
    if (slotMenu)
        note("right-click menu");
    if (m_interactions.popUpMenu)
        m_interactions.popUpMenu(menu.model);
    if (slotMenu)
        note("right-click menu closed");
    m_s.interaction.menuOpen = false;
    // The menu held the keyboard while it was up: the open ring takes it back.
    if (m_s.mode != RingMode::hidden)
        makeKey();
    // The callbacks hold a guarded pointer and test it at each call, because carrying out the
    // choice may outlast the controller.
    QPointer<RingController> self(this);
    ContextMenus::finish(*menu.choice,
                         {[self] { if (self) self->close(); },
                          [self] { if (self) self->reload(std::nullopt, std::nullopt); },
                          [self] { return self && self->m_s.interaction.naming.has_value(); },
                          [] { return Settings::appSet(); },
                          [self](const QString &notice) { if (self) self->view()->setNotice(notice); }});
}

// Builds the callbacks a chip's menu uses to bring the ring up to date after its action. They keep
// the slot's number, not its app, so each one that uses it checks it again against the list as it
// is by then.
ContextMenus::ChipFollowUps RingController::chipFollowUps(int slot)
{
    QPointer<RingController> self(this);
    return {
        [self, slot](const WindowInfo &window, bool closed) {
            if (self)
                self->windowChanged(window, closed, slot);
        },
        [self, slot](const QUrl &file) {
            if (!self || slot >= self->m_s.filling.apps.size() || !self->m_s.filling.apps.at(slot).url)
                return;
            // Takes the file out of the folder's loaded items only; the arc isn't rebuilt here.
            FanOutLoads::folders().items[*self->m_s.filling.apps.at(slot).url].removeAll(file);
        },
        [self, slot] {
            if (self && slot < self->m_s.filling.apps.size())
                self->refan(slot);
        },
        [self](const QString &collection) {
            if (!self)
                return;
            self->reload(collection, std::nullopt);
            // The reload may have moved the collection to another slot, so it is looked up again
            // by name, and only the first match is fanned out again.
            for (int i = 0; i < self->m_s.filling.apps.size(); ++i)
                if (self->m_s.filling.apps.at(i).name == collection) {
                    self->refan(i);
                    break;
                }
        },
    };
}

// Applies one closed or minimized window to the loaded lists without reading the windows afresh.
// The slot only serves to find the process; lists and counts are keyed by its pid.
void RingController::windowChanged(const WindowInfo &window, bool closed, int slot)
{
    if (slot < 0 || slot >= m_s.filling.apps.size())
        return;
    const std::optional<qint32> pid = m_s.filling.apps.at(slot).pid();
    if (!pid)
        return;
    auto &loaded = m_s.filling.loaded;
    // This is a copy: the change takes effect only when the list is inserted again below.
    QList<WindowInfo> list = loaded.windows.value(*pid);
    for (qsizetype i = 0; i < list.size(); ++i) {
        // A window with id 0 is recognized by its element instead.
        const bool same = window.id ? list[i].id == window.id : list[i].element == window.element;
        if (!same)
            continue;
        if (closed) {
            list.removeAt(i);
            // A count of 3 becomes 2; a missing count is taken as 1 and becomes 0. The count never
            // goes below zero.
            loaded.counts[*pid] = std::max(loaded.counts.value(*pid, 1) - 1, 0);
        } else {
            list[i].isMinimized = true;
        }
        break;
    }
    loaded.windows.insert(*pid, list);
    view()->setWindowCounts(RingFilling::slotCounts(m_s.filling.apps, loaded.counts));
    refan(slot);
}

// Ends the search, the open arc and the selection before the prompt appears, so naming starts from
// a plain ring. The callback is only stored here, not called. While the naming text is set,
// rightClicked() ignores clicks.
void RingController::startNaming(const QString &text, std::function<void(const QString &)> done)
{
    if (!m_s.interaction.query.isEmpty())
        endSearch();
    if (m_s.selecting.expandedApp)
        foldChips();
    clearSelection();
    m_s.interaction.naming = text;
    m_s.interaction.namingDone = std::move(done);
    view()->setNamingText(text);
    makeKey();
}
