/*
 * Opens the right-click menus of the ring and carries their consequences back into it. A right
 * click picks the menu for the middle, a chip or a slot from the current selection; `showMenu`
 * then parks the current interaction, pops the menu up, restores the interaction and finishes the
 * choice. The follow-ups patch the loaded windows or reload the ring and fan the slot out again.
 * Menu actions can also start naming, which takes over the interaction until the name is accepted
 * or cancelled.
 */
#include "controller/ringmenus.h"

#include "controller/fanoutloads.h"
#include "controller/naming.h"
#include "controller/ringactions.h"
#include "controller/ringcore.h"
#include "controller/ringfans.h"
#include "controller/ringfilling.h"
#include "controller/ringcontrollerinputs.h"

RingMenus::RingMenus(RingCore &core, RingActions &ring, RingFans &fans, const RingInteractions &world)
    : m_core(core), m_ring(ring), m_fans(fans), m_services(world.menus), m_appMenu(world.appMenu), m_popUp(world.popUpMenu)
{
    // The menus' own part; these objects live as long as the controller, which owns them and their menus.
    m_services.ring.startNaming = [this](const QString &text, std::function<void(const QString &)> done) {
        startNaming(text, std::move(done));
    };
    m_services.ring.appMenu = [this](const RingApp &app) {
        const auto &filling = m_core.state().filling;
        std::optional<QList<WindowInfo>> windows;
        // An unset list says that the windows are not loaded or the slot has no process; a loaded
        // process without windows passes an empty list instead.
        if (filling.windowsLoaded && app.pid())
            windows = filling.loaded.windows.value(*app.pid());
        return m_appMenu(app, windows);
    };
    m_services.ring.openSettings = [this] { m_ring.requestSettings(); };
}

void RingMenus::rightClicked()
{
    const auto &s = m_core.state();
    if (s.mode == RingMode::hidden || s.naming())
        return;
    const std::optional<RingSelection> selection = s.selecting.selection;
    // A click without a selection closes the ring, except in its middle, which has a menu of its
    // own.
    if (!selection) {
        if (!m_core.isInMiddle()) {
            m_ring.close();
            return;
        }
        if (s.mode == RingMode::holding)
            m_ring.goSticky();
        if (s.selecting.expandedApp)
            m_core.foldChips();
        showMenu(ContextMenus::middleMenu(m_services), false);
        return;
    }
    const QList<RingApp> &apps = s.filling.apps;
    const int slot = selection->app;
    if (slot < 0 || slot >= apps.size()) {
        m_ring.close();
        return;
    }
    const QList<WindowChip> &chips = m_core.chips();
    // A chip index that no longer fits the shown chips falls through to the slot's own menu.
    if (selection->chip && *selection->chip >= 0 && *selection->chip < chips.size()) {
        const WindowChip &chip = chips.at(*selection->chip);
        const RingApp &entry = apps.at(slot);
        std::optional<ContextMenus::Menu> menu;
        if (const RingItem *item = entry.item(); item && item->kind == RingItem::Kind::collection)
            menu = ContextMenus::memberMenu(chip, *item, m_services, chipFollowUps(slot));
        else
            menu = ContextMenus::chipMenu(chip, entry, m_services, chipFollowUps(slot));
        // Without a menu for this chip nothing changes, and a held ring stays held.
        if (!menu)
            return;
        if (s.mode == RingMode::holding)
            m_ring.goSticky();
        showMenu(*menu, false);
        return;
    }
    if (apps.at(slot).moreCount())
        return;
    if (s.mode == RingMode::holding)
        m_ring.goSticky();
    const std::optional<ContextMenus::Menu> menu = ContextMenus::slotMenu(apps.at(slot), m_services);
    if (!menu)
        return;
    // A slot's menu folds the chips first, whereas a chip's menu leaves them out, as its
    // follow-ups work on that same fan.
    if (s.selecting.expandedApp)
        m_core.foldChips();
    showMenu(*menu, true);
}

void RingMenus::showMenu(const ContextMenus::Menu &menu, bool slotMenu)
{
    const auto &s = m_core.state();
    m_core.displayNow();
    // The menu holds the ring while it is up; what the user was busy with goes on after it.
    Interaction before = std::exchange(m_core.interaction(), Busy::MenuUp{});
    if (slotMenu)
        m_core.note("right-click menu");
    // The watcher is taken out before it is called, so it sees one menu only, and one set during
    // the call is kept for the next.
    if (const auto watcher = std::exchange(m_nextMenu, {}))
        watcher(menu.model);
    m_popUp(menu.model);
    if (slotMenu)
        m_core.note("right-click menu closed");
    // `s` refers to the live state, so this reads it after the menu has gone. If something
    // replaced the interaction in the meantime, the newer one stays and the parked one is dropped.
    if (s.menuUp())
        m_core.interaction() = std::move(before);
    // The menu held the keyboard while it was up: the open ring takes it back.
    if (s.mode != RingMode::hidden)
        m_core.makeKey();
    // Comes after the interaction is restored, so that a naming started from here replaces it and
    // is not overwritten. The callbacks look at the state when they are called, not when the list
    // is built.
    ContextMenus::finish(*menu.choice,
                         {[this] { m_ring.close(); },
                          [this] { m_ring.reload(std::nullopt, std::nullopt); },
                          [this] { return m_core.state().naming() != nullptr; },
                          m_services.appSet,
                          [this](const QString &notice) { m_core.setNotice(notice); }});
}

ContextMenus::ChipFollowUps RingMenus::chipFollowUps(int slot)
{
    // The follow-ups keep the slot's number, not its app, and look it up again when they run; the
    // bounds checks cover a list that has become shorter by then.
    return {
        [this, slot](const WindowInfo &window, bool closed) { windowChanged(window, closed, slot); },
        [this, slot](const QUrl &file) {
            const auto &apps = m_core.state().filling.apps;
            if (slot >= apps.size() || !apps.at(slot).url)
                return;
            FanOutLoads::folders().items[*apps.at(slot).url].removeAll(file);
        },
        [this, slot] {
            if (slot < m_core.state().filling.apps.size())
                m_fans.refan(slot);
        },
        [this](const QString &collection) {
            m_ring.reload(collection, std::nullopt);
            // The reload may have changed the order of the slots, so the collection is found again
            // by name and the first match is fanned out.
            const auto &apps = m_core.state().filling.apps;
            for (int i = 0; i < apps.size(); ++i)
                if (apps.at(i).name == collection) {
                    m_fans.refan(i);
                    break;
                }
        },
    };
}

// Patches the loaded windows in place of a new load: a closed window leaves the list and lowers
// the count, any other change marks it as minimized.
void RingMenus::windowChanged(const WindowInfo &window, bool closed, int slot)
{
    auto &filling = m_core.filling();
    if (slot < 0 || slot >= filling.apps.size())
        return;
    const std::optional<qint32> pid = filling.apps.at(slot).pid();
    if (!pid)
        return;
    auto &loaded = filling.loaded;
    QList<WindowInfo> list = loaded.windows.value(*pid);
    for (qsizetype i = 0; i < list.size(); ++i) {
        // A window with an id is matched by it; one whose id is 0 is matched by its element
        // instead.
        const bool same = window.id ? list[i].id == window.id : list[i].element == window.element;
        if (!same)
            continue;
        if (closed) {
            list.removeAt(i);
            // The count stays at 0 or above: 3 becomes 2, 0 stays 0, and a missing entry is taken
            // as 1 and becomes 0.
            loaded.counts[*pid] = std::max(loaded.counts.value(*pid, 1) - 1, 0);
        } else {
            list[i].isMinimized = true;
        }
        break;
    }
    // `list` is a copy, so the change reaches the filling only through this insert. It has to come
    // before the counts and the fan are shown again.
    loaded.windows.insert(*pid, list);
    m_core.setWindowCounts(RingFilling::slotCounts(filling.apps, loaded.counts));
    m_fans.refan(slot);
}

void RingMenus::startNaming(const QString &text, std::function<void(const QString &)> done)
{
    // Search, chips and selection are put away before naming begins, since the interaction holds
    // either a search or a name, not both.
    if (const Busy::Search *search = m_core.state().search(); search && !search->query.isEmpty())
        m_core.endSearch();
    if (m_core.state().selecting.expandedApp)
        m_core.foldChips();
    m_core.clearSelection();
    // The old name starts selected, so that typing replaces it and an arrow key keeps it.
    const Naming::Field field = Naming::Field::allSelected(text);
    m_core.interaction() = Busy::Naming{field.text, std::move(done), field.caret, field.anchor};
    m_core.showNaming(field.text, field.caret, field.anchor);
    m_core.makeKey();
}

void RingMenus::typeName(const RingKey &key)
{
    const Busy::Naming *naming = m_core.state().naming();
    if (!naming)
        return;
    const Naming::Outcome outcome = Naming::type(Naming::Field{naming->text, naming->caret, naming->anchor}, key);
    using Kind = Naming::Outcome::Kind;
    switch (outcome.kind) {
    case Kind::ignored:
        return;
    case Kind::edited: {
        // Edits the stored name through a reference, which leaves `done` in place for when the
        // name is accepted.
        Busy::Naming &typing = std::get<Busy::Naming>(m_core.interaction());
        typing.text = outcome.field.text;
        typing.caret = outcome.field.caret;
        typing.anchor = outcome.field.anchor;
        m_core.showNaming(typing.text, typing.caret, typing.anchor);
        return;
    }
    case Kind::refused:
        m_services.beep();
        return;
    case Kind::cancelled:
        // Replacing the interaction drops the stored `done` without calling it, so a cancelled
        // name has no effect.
        m_core.interaction() = Busy::Idle{};
        m_core.showNaming(std::nullopt);
        return;
    case Kind::accepted: {
        // `done` is moved out first, because setting the interaction to idle destroys the naming
        // state that holds it.
        const auto done = std::move(std::get<Busy::Naming>(m_core.interaction()).done);
        m_core.interaction() = Busy::Idle{};
        m_core.showNaming(std::nullopt);
        if (done)
            done(outcome.text);
        // Runs after `done`, so the reload comes once the new name has been handed over, and it is
        // told that name.
        m_ring.reload(outcome.text, std::nullopt);
        return;
    }
    }
}
