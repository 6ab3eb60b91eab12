#pragma once

#include "ring/menumodel.h"
#include "ring/ringapp.h"
#include "ring/ringitem.h"
#include "ring/settingsenums.h"
#include "ringview/chips/windowchip.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

// The right-click menus of the open ring: the ring's middle, a slot, a fanned-out chip, a collection's
// member. Nothing an item does runs while its menu is up: choosing an item records its action in the
// menu's choice, and `finish` carries the choice out once the menu has closed, closing the ring first, or
// keeping it open and refreshing it for edits of what the ring shows.
namespace ContextMenus {

// What was chosen in one menu.
struct Choice {
    std::function<void()> action;   // none: the menu was dismissed
    bool staysOpen = false;         // the ring stays open and is refreshed after the action
    std::function<void()> refresh;  // the refresh that replaces the standard refill
};

struct Menu {
    MenuModel model;
    std::shared_ptr<Choice> choice; // filled by the chosen item's action
};

// An app that opens a file.
struct OpenWithApp {
    QUrl entry;
    QString name;     // without ".desktop"
    QString iconName; // the entry's theme icon, or empty
};

// What the menus read and do. Every field must be set: the world's by the owner (RingControllerInputs),
// `ring` by the controller.
struct Services {
    std::function<std::vector<RingItem>()> ringItems;
    std::function<QStringList()> shortcutNames;
    std::function<QString()> clipboardText;
    std::function<AppSet()> appSet;
    std::function<bool(const QUrl &)> pinnedShows;
    std::function<QList<OpenWithApp>(const QUrl &file)> appsForFile;

    std::function<void(const RingItem &, const std::optional<QString> &collection)> addItem;
    std::function<void(const RingItem &, const std::optional<QString> &collection)> removeItem;
    std::function<void(const RingItem &, const QString &name)> renameItem;
    std::function<void(const QUrl &)> addDropped;
    std::function<void(const RingItem &)> openItem;
    std::function<void(const QString &shortcut)> editShortcut;
    std::function<void(const QUrl &)> open;
    std::function<void(const QUrl &)> reveal;
    std::function<void(const QUrl &file, const QUrl &app)> openWith;
    std::function<void(const QUrl &)> copyFile;
    std::function<bool(const QUrl &)> trashFile; // false when the file could not go
    std::function<void()> beep;
    std::function<bool()> adoptPinned;
    std::function<void(const QUrl &)> pin;
    std::function<void(const QUrl &)> unpin;

    std::function<void(const WindowInfo &, const platform::RunningApp &)> raiseWindow; // and glide to it
    std::function<bool(const WindowInfo &)> minimize;
    std::function<bool(const WindowInfo &)> closeWindow;

    // What only the ring itself answers; the controller sets these.
    struct FromRing {
        // The app's menu (its windows, commands and options), with the windows of this opening.
        std::function<MenuModel(const RingApp &)> appMenu;
        std::function<void()> openSettings;
        std::function<void(const QString &text, std::function<void(const QString &)> done)> startNaming;
    } ring;
};

// The follow-ups of chip menus, for the slot the chips fan out from.
struct ChipFollowUps {
    std::function<void(const WindowInfo &, bool closed)> windowChanged;
    std::function<void(const QUrl &file)> fileTrashed; // take the file out of its folder's fan-out
    std::function<void()> refan;
    std::function<void(const QString &collection)> showCollection; // refill, select and fan it out
};

Menu middleMenu(const Services &services);
// None for the overflow slot and drop-action groups.
std::optional<Menu> slotMenu(const RingApp &slot, const Services &services);
// None for chips without a menu: surplus windows, items, drop actions, Desktops, the access request.
std::optional<Menu> chipMenu(const WindowChip &chip, const RingApp &slot, const Services &services,
                             const ChipFollowUps &followUps);
// The menu of a chip fanned out from a collection; none when its member cannot be found.
std::optional<Menu> memberMenu(const WindowChip &chip, const RingItem &collection, const Services &services,
                               const ChipFollowUps &followUps);

// The menu's items record the app menu's actions (and whether they keep the ring open) in `choice`.
MenuModel recorded(const MenuModel &model, const std::shared_ptr<Choice> &choice);

struct FinishHooks {
    std::function<void()> close;
    std::function<void()> reload;       // refill the open ring in place
    std::function<bool()> isNaming;     // a name is being typed now
    std::function<AppSet()> appSet;
    std::function<void(const QString &)> setNotice;
};
// Carries out a choice after its menu has closed.
void finish(const Choice &choice, const FinishHooks &hooks);

// The most apps "Open With" lists.
inline constexpr int openWithLimit = 12;

} // namespace ContextMenus
