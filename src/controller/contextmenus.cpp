/*
 * Builds the ring's right-click menus as MenuModel values and later runs what was picked. Each
 * menu gets its own Choice, shared by pointer with its items; choosing an item only stores an
 * action, a stay-open flag and perhaps a refresh in it. The caller passes that Choice to finish,
 * which runs the action and then closes, refreshes or reloads as recorded. Entries capture copies
 * of the services, items and URLs they need, because they run long after the builder has returned.
 */
#include "controller/contextmenus.h"

#include "controller/logging.h"
#include "ring/filepaths.h"
#include "ring/localization.h"
#include "ring/ringitems.h"

namespace ContextMenus {

namespace {

// Makes the items of one menu, each recording its action in the menu's choice.
class Items final {
public:
    explicit Items(std::shared_ptr<Choice> choice) : m_choice(std::move(choice)) {}

    // The ring closes first, then the action runs.
    MenuItem closing(const QString &title, std::function<void()> action) const
    {
        // The pointer is copied to a local so that the lambda owns a share of the Choice. Using
        // m_choice inside it would capture this, and the Items object is gone by the time an entry
        // is chosen.
        auto choice = m_choice;
        return MenuItem::command(title, [choice, action = std::move(action)] {
            choice->action = action;
            choice->staysOpen = false;
            choice->refresh = {};
        });
    }
    // The ring stays open; `refresh` (when set) updates it instead of the standard refill.
    MenuItem staying(const QString &title, std::function<void()> action, std::function<void()> refresh = {}) const
    {
        auto choice = m_choice;
        return MenuItem::command(title, [choice, action = std::move(action), refresh = std::move(refresh)] {
            choice->action = action;
            choice->staysOpen = true;
            choice->refresh = refresh;
        }, true);
    }

private:
    std::shared_ptr<Choice> m_choice;
};

// The Choice must exist before the first entry, since each entry holds a pointer to it. It starts
// without an action, which finish reads as a dismissed menu.
Menu newMenu()
{
    return {{}, std::make_shared<Choice>()};
}

// Lists the existing collections and then an entry that names a new one. With moving true the item
// is also taken off the ring itself (no collection id); slotMenu passes false for a plain app
// slot, which has no ring item to remove.
void addToCollection(MenuModel &model, const Items &items, const RingItem &item, bool moving, const Services &services)
{
    QList<MenuItem> children;
    for (const RingItem &collection : services.ringItems()) {
        if (collection.kind != RingItem::Kind::collection)
            continue;
        const QString id = collection.id();
        // The item is added to the collection before it is removed from the ring, so it is never
        // missing from both in between.
        children << items.staying(collection.name, [services, item, id, moving] {
            services.addItem(item, id);
            if (moving)
                services.removeItem(item, std::nullopt);
        });
    }
    if (!children.isEmpty())
        children << MenuItem::separator();
    // Choosing this entry only starts the naming. Adding and removing wait in the callback, so the
    // item stays where it is until a name is delivered.
    children << items.staying(L(QStringLiteral("New Collection…")), [services, item, moving] {
        services.ring.startNaming(QString(), [services, item, moving](const QString &name) {
            RingItem collection = RingItem::collection(name);
            // The collection is created with the item already inside, so it needs no second call
            // with the new collection's id.
            collection.members = std::vector<RingItem>{item};
            services.addItem(collection, std::nullopt);
            if (moving)
                services.removeItem(item, std::nullopt);
        });
    });
    model << MenuItem::separator() << MenuItem::submenu(L(QStringLiteral("Add to Collection")), children);
}

void addPin(MenuModel &model, const Items &items, const QUrl &url, const Services &services)
{
    // With openOnly no pin entry is offered.
    if (services.appSet() == AppSet::openOnly)
        return;
    // Read once while the menu is built, and used for both the title and the action, so an entry
    // titled Remove from Ring cannot end up pinning.
    const bool shown = services.pinnedShows(url);
    model << MenuItem::separator()
          << items.staying(shown ? L(QStringLiteral("Remove from Ring")) : L(QStringLiteral("Keep on Ring")),
                           [services, url, shown] {
                               // This runs before the pin or unpin. finish compares the app set
                               // before and after the action, so a switch made here from
                               // dockAndOpen to pinnedAndOpen brings up its notice.
                               services.adoptPinned();
                               if (shown)
                                   services.unpin(url);
                               else
                                   services.pin(url);
                           });
}

// Kinds that leave the switch with break share the ending that offers Add to Collection and Remove
// from Ring. Collections and Desktops return early, so neither can be put into a collection from
// here.
MenuModel itemMenu(const RingItem &item, const Items &items, const Services &services)
{
    MenuModel model;
    // These helpers capture by reference because they are called only within this function; the
    // actions they create copy services and item.
    const auto remove = [&](const QString &title) {
        return items.staying(title, [services, item] { services.removeItem(item, std::nullopt); });
    };
    const auto open = [&](const QString &title) {
        return items.closing(title, [services, item] { services.openItem(item); });
    };
    switch (item.kind) {
    case RingItem::Kind::website:
    case RingItem::Kind::app:
        model << open(L(QStringLiteral("Open")));
        break;
    case RingItem::Kind::shortcut:
        model << open(L(QStringLiteral("Run")))
              << items.closing(L(QStringLiteral("Edit in Shortcuts")), [services, item] { services.editShortcut(item.value); });
        break;
    case RingItem::Kind::file:
        model << open(L(QStringLiteral("Open")));
        // A file item that yields no URL can still be opened, but gets no entry to show it in its
        // folder.
        if (const std::optional<QUrl> url = item.url())
            model << items.closing(L(QStringLiteral("Show in Folder")), [services, url] { services.reveal(*url); });
        break;
    case RingItem::Kind::collection: {
        model << items.staying(L(QStringLiteral("Rename…")), [services, item] {
            services.ring.startNaming(item.name, [services, item](const QString &name) { services.renameItem(item, name); });
        });
        model << MenuItem::separator() << remove(L(QStringLiteral("Remove Collection")));
        return model;
    }
    case RingItem::Kind::desktops:
        // No window manager offers an overview of every desktop through a standard request, so there is
        // nothing to open here (opening it would only beep): the menu only removes the item.
        model << remove(L(QStringLiteral("Remove from Ring")));
        return model;
    }
    addToCollection(model, items, item, true, services);
    model << MenuItem::separator() << remove(L(QStringLiteral("Remove from Ring")));
    return model;
}

// Opening, showing and copying close the ring first; only Move to Trash keeps it open, because it
// changes the fan-out on screen.
MenuModel fileMenu(const QUrl &file, const Items &items, const Services &services, const ChipFollowUps &followUps)
{
    MenuModel model;
    model << items.closing(L(QStringLiteral("Open")), [services, file] { services.open(file); });
    // The cut keeps the order the service gives: of 15 apps the first 12 are listed, and a shorter
    // list is kept whole.
    const QList<OpenWithApp> apps = services.appsForFile(file).mid(0, openWithLimit);
    if (!apps.isEmpty()) {
        QList<MenuItem> children;
        for (const OpenWithApp &app : apps) {
            MenuItem entry = items.closing(FilePaths::withoutAppSuffix(app.name),
                                           [services, file, to = app.entry] { services.openWith(file, to); });
            entry.iconName = app.iconName;
            children << entry;
        }
        model << MenuItem::submenu(L(QStringLiteral("Open With")), children);
    }
    model << items.closing(L(QStringLiteral("Show in Folder")), [services, file] { services.reveal(file); })
          << items.closing(L(QStringLiteral("Copy")), [services, file] { services.copyFile(file); })
          << MenuItem::separator();
    // Carries the result from the action to the refresh, which finish calls one after the other.
    // It is shared because each lambda lives in its own std::function and would otherwise hold a
    // separate copy.
    auto trashed = std::make_shared<bool>(false);
    model << items.staying(
        L(QStringLiteral("Move to Trash")),
        [services, file, trashed] {
            *trashed = services.trashFile(file);
            if (!*trashed)
                services.beep();
        },
        [followUps, file, trashed] {
            // A file that stayed where it was keeps its chip.
            if (*trashed)
                followUps.fileTrashed(file);
            // Runs after a failure too, since this refresh replaces the standard reload.
            followUps.refan();
        });
    return model;
}

MenuModel windowMenu(const WindowInfo &window, const RingApp &slot, const Items &items, const Services &services,
                     const ChipFollowUps &followUps)
{
    MenuModel model;
    // Raising a window needs the running app, so without one the menu starts with Minimize or
    // Close Window.
    if (slot.running) {
        const platform::RunningApp app = *slot.running;
        model << items.closing(L(QStringLiteral("Show")), [services, window, app] { services.raiseWindow(window, app); })
              << MenuItem::separator();
    }
    // A window the window manager would not minimize or close keeps its chip and its count.
    const auto acting = [&](const QString &title, bool closes, std::function<bool(const WindowInfo &)> act) {
        // Each entry gets its own flag, so the results of Minimize and Close Window never mix. The
        // action sets it and the refresh reads it.
        auto done = std::make_shared<bool>(false);
        return items.staying(
            title,
            [window, act = std::move(act), done, closes] {
                *done = act(window);
                if (!*done)
                    qCInfo(lcController) << "window" << window.element << "was not" << (closes ? "closed" : "minimized");
            },
            [followUps, window, done, closes] {
                // This refresh stands in for the standard reload, so after a refusal nothing on
                // the ring is updated.
                if (*done)
                    followUps.windowChanged(window, closes);
            });
    };
    if (!window.isMinimized)
        model << acting(L(QStringLiteral("Minimize")), false, services.minimize);
    model << acting(L(QStringLiteral("Close Window")), true, services.closeWindow);
    return model;
}

// Finds the collection's stored item for an app chip, which carries a RingApp rather than the
// member itself. An app without a URL, or a collection without members, gives none.
std::optional<RingItem> appMember(const RingItem &collection, const RingApp &app)
{
    if (!app.url || !collection.members)
        return std::nullopt;
    // Both sides go through standardizedPath, so different spellings of one path can still match.
    const QString path = FilePaths::standardizedPath(*app.url);
    for (const RingItem &member : *collection.members)
        if (member.kind == RingItem::Kind::app && FilePaths::standardizedPath(member.value) == path)
            return member;
    return std::nullopt;
}

} // namespace

// Copies a ready-made menu, replacing each action with one that only records it, at every submenu
// depth. Entries without an action, such as separators, keep none. The source model is left
// unchanged.
MenuModel recorded(const MenuModel &model, const std::shared_ptr<Choice> &choice)
{
    MenuModel result;
    for (MenuItem item : model) {
        if (item.action) {
            // The old action is copied into the lambda before item.action is overwritten, so the
            // recorded action is the original one and not this wrapper.
            item.action = [choice, action = item.action, keeps = item.keepsRingOpen] {
                choice->action = action;
                choice->staysOpen = keeps;
                // Without a refresh of its own, an entry that keeps the ring open gets the
                // standard reload in finish.
                choice->refresh = {};
            };
        }
        item.children = recorded(item.children, choice);
        result << item;
    }
    return result;
}

Menu middleMenu(const Services &services)
{
    Menu menu = newMenu();
    const Items items(menu.choice);
    MenuModel &model = menu.model;
    model << items.staying(L(QStringLiteral("New Collection…")), [services] {
        services.ring.startNaming(QString(), [services](const QString &name) {
            services.addItem(RingItem::collection(name), std::nullopt);
        });
    });

    QList<MenuItem> shortcuts;
    for (const QString &name : services.shortcutNames()) {
        shortcuts << items.staying(name, [services, name] {
            services.addItem(RingItem{RingItem::Kind::shortcut, name, name, std::nullopt, std::nullopt, {}}, std::nullopt);
        });
    }
    // With nothing to add, no submenu: the desktop has no Shortcuts tool, or it lists none.
    if (!shortcuts.isEmpty())
        model << MenuItem::submenu(L(QStringLiteral("Add Shortcut")), shortcuts);

    const std::vector<RingItem> all = services.ringItems();
    // Desktops can be added only while no ring item of that kind exists, which avoids a duplicate.
    const bool hasDesktops = std::any_of(all.begin(), all.end(), [](const RingItem &item) {
        return item.kind == RingItem::Kind::desktops;
    });
    if (!hasDesktops)
        model << items.staying(L(QStringLiteral("Add Desktops")),
                               [services] { services.addItem(RingItem::desktops(), std::nullopt); });
    // The clipboard is read while the menu is built and its URL captured, so the entry adds the
    // site named in its title even if the clipboard changes meanwhile. Text that gives no website
    // URL adds no entry.
    if (const std::optional<QUrl> url = RingItems::websiteURL(services.clipboardText(), true))
        model << items.staying(L(QStringLiteral("Add %@ from the Clipboard"), RingItems::defaultName(*url)),
                               [services, url] { services.addDropped(*url); });
    model << MenuItem::separator()
          << items.closing(L(QStringLiteral("Edit in Settings…")), [services] { services.ring.openSettings(); });
    return menu;
}

std::optional<Menu> slotMenu(const RingApp &slot, const Services &services)
{
    Menu menu = newMenu();
    const Items items(menu.choice);
    // A slot that holds a ring item gets that item's menu, whatever else the slot is; the later
    // branches see only slots without one.
    if (const RingItem *item = slot.item()) {
        menu.model = itemMenu(*item, items, services);
    } else if (slot.isApp()) {
        // The app menu's own actions would run on choice, so recorded defers them to finish like
        // the rest. The collection entries added below already write to the same Choice.
        menu.model = recorded(services.ring.appMenu(slot), menu.choice);
        if (slot.url)
            addToCollection(menu.model, items, RingItem::app(*slot.url), false, services);
    } else if (slot.isFolder() && slot.url) {
        const QUrl url = *slot.url;
        menu.model << items.closing(L(QStringLiteral("Open")), [services, url] { services.open(url); })
                   << items.closing(L(QStringLiteral("Show in Folder")), [services, url] { services.reveal(url); });
        addPin(menu.model, items, url, services);
    } else if (slot.isTrash() && slot.url) {
        const QUrl url = *slot.url;
        menu.model << items.closing(L(QStringLiteral("Open")), [services, url] { services.open(url); });
    } else {
        return std::nullopt;
    }
    return menu;
}

// The chip's kind picks the menu. The slot matters only for a window chip, whose Show entry needs
// the running app.
std::optional<Menu> chipMenu(const WindowChip &chip, const RingApp &slot, const Services &services,
                             const ChipFollowUps &followUps)
{
    Menu menu = newMenu();
    const Items items(menu.choice);
    if (const auto *window = std::get_if<WindowInfo>(&chip.kind))
        menu.model = windowMenu(*window, slot, items, services, followUps);
    else if (const auto *app = std::get_if<RingApp>(&chip.kind))
        menu.model = recorded(services.ring.appMenu(*app), menu.choice);
    else if (const auto *file = std::get_if<WindowChip::File>(&chip.kind))
        menu.model = fileMenu(file->url, items, services, followUps);
    else if (const auto *reveal = std::get_if<WindowChip::Reveal>(&chip.kind))
        menu.model << items.closing(L(QStringLiteral("Open Folder")), [services, url = reveal->url] { services.open(url); });
    else
        return std::nullopt;
    return menu;
}

// Whichever way the member is found, the menu ends with an entry that removes it from this
// collection only.
std::optional<Menu> memberMenu(const WindowChip &chip, const RingItem &collection, const Services &services,
                               const ChipFollowUps &followUps)
{
    Menu menu = newMenu();
    const Items items(menu.choice);
    std::optional<RingItem> member;
    if (const auto *app = std::get_if<RingApp>(&chip.kind)) {
        // Looked up before the menu is built, because the Remove entry needs the stored RingItem;
        // without it there is no menu.
        member = appMember(collection, *app);
        if (!member)
            return std::nullopt;
        menu.model = recorded(services.ring.appMenu(*app), menu.choice);
    } else if (const auto *item = std::get_if<RingItem>(&chip.kind)) {
        member = *item;
        const bool shortcut = item->kind == RingItem::Kind::shortcut;
        menu.model << items.closing(shortcut ? L(QStringLiteral("Run")) : L(QStringLiteral("Open")),
                                    [services, m = *item] { services.openItem(m); });
        if (shortcut)
            menu.model << items.closing(L(QStringLiteral("Edit in Shortcuts")),
                                        [services, name = item->value] { services.editShortcut(name); });
        if (item->kind == RingItem::Kind::file)
            if (const std::optional<QUrl> url = item->url())
                menu.model << items.closing(L(QStringLiteral("Show in Folder")), [services, url] { services.reveal(*url); });
    } else {
        return std::nullopt;
    }
    // Removal goes by the collection's id, while the refresh finds the collection again by its
    // name to fan it out.
    menu.model << MenuItem::separator()
               << items.staying(L(QStringLiteral("Remove from %@"), collection.name),
                                [services, m = *member, id = collection.id()] { services.removeItem(m, id); },
                                [followUps, name = collection.name] { followUps.showCollection(name); });
    return menu;
}

// Call this once the menu has closed. The hooks act on the ring, and the Choice says whether it
// closes first or stays open.
void finish(const Choice &choice, const FinishHooks &hooks)
{
    if (!choice.action)
        return;
    if (!choice.staysOpen) {
        // Closing comes before the action, so what the action opens or raises does not compete
        // with an open ring.
        hooks.close();
        choice.action();
        return;
    }
    // Must be read before the action, which may itself change the app set.
    const AppSet before = hooks.appSet();
    choice.action();
    // The action may have started a naming, as New Collection and Rename do. A refresh now would
    // come before there is a name, so refresh and notice are both skipped.
    if (hooks.isNaming())
        return;
    if (choice.refresh)
        choice.refresh();
    else
        hooks.reload();
    // Only a switch made by this action counts: pinning from dockAndOpen can show the notice,
    // while pinning when pinnedAndOpen is already set does not. It is set last, after the refresh
    // or reload.
    if (before == AppSet::dockAndOpen && hooks.appSet() == AppSet::pinnedAndOpen)
        hooks.setNotice(L(QStringLiteral("Now using your own list · Settings → Apps")));
}

} // namespace ContextMenus
