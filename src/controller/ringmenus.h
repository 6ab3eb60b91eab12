#pragma once

#include "controller/contextmenus.h"
#include "controller/ringkeys.h"

#include <functional>

class RingActions;
class RingCore;
class RingFans;
struct RingInteractions;

// Right-click menus on the open ring and naming: a menu fits what lies under the pointer, nothing it does
// runs while it is up, and its choice is carried out once it has closed. Typing a name happens in the ring.
class RingMenus final {
public:
    // `world`: its menus, app menus and the menu on screen are this part's inputs.
    RingMenus(RingCore &core, RingActions &ring, RingFans &fans, const RingInteractions &world);

    // A right click: the middle's menu, the slot's or the chip's, for the selection.
    void rightClicked();
    // A key typed while a name is being typed.
    void typeName(const RingKey &key);
    // Hands the next menu the ring pops up to `seen` just before it shows, once (scripted demos).
    void watchNextMenu(std::function<void(const MenuModel &)> seen) { m_nextMenu = std::move(seen); }

private:
    void showMenu(const ContextMenus::Menu &menu, bool slotMenu);
    ContextMenus::ChipFollowUps chipFollowUps(int slot);
    void windowChanged(const WindowInfo &window, bool closed, int slot);
    void startNaming(const QString &text, std::function<void(const QString &)> done);

    RingCore &m_core;
    RingActions &m_ring;
    RingFans &m_fans;
    ContextMenus::Services m_services; // the inputs' menus with the ring's own part
    const std::function<MenuModel(const RingApp &, const std::optional<QList<WindowInfo>> &)> &m_appMenu;
    const std::function<void(const MenuModel &)> &m_popUp;
    std::function<void(const MenuModel &)> m_nextMenu; // the watcher of the next menu; empty when none
};
