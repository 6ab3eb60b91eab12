/*
 * Builds the table of callbacks through which the ring reaches the desktop, so that the ring's own
 * code need not name the stores or platform services. One builder each fills the context menus,
 * the drop target and the icon drags; the last function joins them and adds the fans, the app
 * search, the keyboard map and the pop-up menu. Almost nothing is read while building: each
 * callback looks up its service or store when it is called, so a later change of settings or
 * pinned apps is seen. A platform service that is not installed leads to a log line or a plain
 * fallback value.
 */
#include "app/ringinteractions.h"

#include "app/logging.h"
#include "platform/filemoves.h"
#include "platform/fileviewer.h"
#include "platform/openwith.h"
#include "platform/registry.h"
#include "platform/workspace.h"
#include "ring/appsearch.h"
#include "ring/appsource.h"
#include "ring/pinnedapps.h"
#include "ring/ringitems.h"
#include "ring/settings.h"
#include "ring/websiteicons.h"
#include "ringview/menupresenter.h"
#include "system/desktops.h"
#include "system/dockbadges.h"
#include "system/windowsource.h"

#include <QClipboard>
#include <QCursor>
#include <QGuiApplication>
#include <QMimeData>

namespace {

// A missing workspace and a refused open end the same way, in one log line; the caller gets no
// result.
void openURL(const QUrl &url)
{
    auto *workspace = platform::serviceIfInstalled<platform::Workspace>();
    if (!workspace || !workspace->open(url))
        qCWarning(lcApp) << "could not open" << url;
}

void reveal(const QUrl &url)
{
    if (auto *viewer = platform::serviceIfInstalled<platform::FileViewer>())
        viewer->reveal(url.toLocalFile());
    else
        qCWarning(lcApp) << "no file viewer to show" << url;
}

// The apps offered for a file, converted to the menu's own type: the entry's path becomes a file
// URL, which openWith later turns back into a path. Without the service the list is empty.
QList<ContextMenus::OpenWithApp> appsForFile(const QUrl &file)
{
    QList<ContextMenus::OpenWithApp> apps;
    auto *openWith = platform::serviceIfInstalled<platform::OpenWith>();
    if (!openWith)
        return apps;
    for (const platform::OpenWith::App &app : openWith->appsFor(file.toLocalFile()))
        apps << ContextMenus::OpenWithApp{QUrl::fromLocalFile(app.entryPath), app.name, app.iconName};
    return apps;
}

// Serves both the menu (one file) and the drop target (several). A missing service is only logged,
// while a failed open beeps, so that the user notices it.
void openWith(const QUrl &app, const QList<QUrl> &files)
{
    auto *service = platform::serviceIfInstalled<platform::OpenWith>();
    if (!service)
        qCWarning(lcApp) << "no way to open files with" << app;
    else if (!service->open(files, app.toLocalFile()))
        platform::beep();
}

// Puts the file on the clipboard as a file (its URL) and as text (its path).
void copyFile(const QUrl &file)
{
    QClipboard *clipboard = QGuiApplication::clipboard();
    if (!clipboard) {
        qCWarning(lcApp) << "no clipboard to copy" << file << "to";
        return;
    }
    // Not deleted here: the clipboard takes ownership in setMimeData.
    auto *data = new QMimeData;
    data->setUrls({file});
    data->setText(file.toLocalFile());
    clipboard->clear();
    clipboard->setMimeData(data);
}

// The result goes back to the menu or drop that asked, which alone can react to a failure; nothing
// is logged or beeped here.
bool trashFile(const QUrl &file)
{
    return platform::filemoves::moveToTrash(file.toLocalFile());
}

// Fills the context menus' services. Calls that need more than the menu passes get it here, such
// as the website icons when an item is added from a drop or removed.
ContextMenus::Services menus(std::function<void(const WindowInfo &)> glideToWindow)
{
    ContextMenus::Services s;
    s.ringItems = [] { return RingItems::all(); };
    s.shortcutNames = [] { return RingItems::shortcutNames(); };
    s.clipboardText = [] {
        const QClipboard *clipboard = QGuiApplication::clipboard();
        return clipboard ? clipboard->text() : QString();
    };
    s.appSet = [] { return Settings::appSet(); };
    s.pinnedShows = [](const QUrl &url) { return PinnedApps::shows(url); };
    s.appsForFile = appsForFile;
    s.addItem = [](const RingItem &item, const std::optional<QString> &collection) { RingItems::add(item, collection); };
    s.removeItem = [](const RingItem &item, const std::optional<QString> &collection) {
        RingItems::remove(item, collection, RingItems::websiteIcons());
    };
    s.renameItem = [](const RingItem &item, const QString &name) { RingItems::rename(item, name); };
    s.addDropped = [](const QUrl &url) { RingItems::addDropped(url, std::nullopt, RingItems::websiteIcons()); };
    s.openItem = [](const RingItem &item) { RingItems::open(item); };
    s.editShortcut = [](const QString &name) { RingItems::editShortcut(name); };
    s.open = openURL;
    s.reveal = reveal;
    // The menu passes the file first and one file only; openWith wants the app first and a list,
    // hence the swap and the braces.
    s.openWith = [](const QUrl &file, const QUrl &app) { openWith(app, {file}); };
    s.copyFile = copyFile;
    s.trashFile = trashFile;
    s.beep = platform::beep;
    s.adoptPinned = [] { return PinnedApps::adopt(); };
    s.pin = [](const QUrl &url) { PinnedApps::add(url); };
    s.unpin = [](const QUrl &url) { PinnedApps::remove(url); };
    // The glide callback is moved into the closure, which keeps it for as long as the services
    // live. The window is raised before the pointer follows it. The callback is called unchecked,
    // so an empty one would throw here.
    s.raiseWindow = [glide = std::move(glideToWindow)](const WindowInfo &window, const platform::RunningApp &app) {
        WindowSource::raise(window, app);
        glide(window);
    };
    s.minimize = [](const WindowInfo &window) { return WindowSource::minimize(window); };
    s.closeWindow = [](const WindowInfo &window) { return WindowSource::close(window); };
    return s;
}

// The drop target's services, sharing openWith and trashFile with the menus so that both ways of
// acting on a file behave alike. Here a drop may carry several URLs and name a collection, where
// the menu's version adds a single URL to none.
DropTarget::Services drops()
{
    DropTarget::Services s;
    s.openWith = openWith;
    s.place = [](const QUrl &file, const QUrl &folder) { DropTargets::place(file, folder, platform::beep); };
    s.runShortcut = [](const QString &name, const QList<QUrl> &files) { RingItems::runShortcut(name, files); };
    s.addDropped = [](const QList<QUrl> &urls, const std::optional<QString> &collection) {
        RingItems::addDropped(urls, collection, RingItems::websiteIcons());
    };
    // A ring made with the process's drop actions runs them (makeRingController); one made without takes none.
    s.runAction = [](const QString &action, const QList<QUrl> &) {
        qCWarning(lcApp) << "no drop action" << action << "to run";
    };
    s.trash = trashFile;
    s.beep = platform::beep;
    return s;
}

// Icon drags on the ring store the new order in the pinned list and the ring items.
IconDrags::Stores stores()
{
    using namespace IconDrags;
    // Filled by position, so the order matters: the pinned list to start from, the function that
    // stores an edit, then the current app set.
    return {
        [] { return PinnedApps::adopt(); },
        [](const Store &store) {
            // Each drag ends in one variant value, and its type picks the store call. For example,
            // an UnpinApp removes its URL from the pinned apps, and a MoveItem takes an item from
            // one collection to another.
            std::visit(
                [](const auto &edit) {
                    using T = std::decay_t<decltype(edit)>;
                    // The type is decayed first because the parameter is a const reference, which
                    // would match none of the names. There is no final else: an edit type added to
                    // the variant without a branch here compiles and does nothing.
                    if constexpr (std::is_same_v<T, ArrangePinned>)
                        PinnedApps::arrange(edit.order, edit.moved);
                    else if constexpr (std::is_same_v<T, ReorderPinned>)
                        PinnedApps::reorder(edit.order, edit.moved);
                    else if constexpr (std::is_same_v<T, UnpinApp>)
                        PinnedApps::remove(edit.url);
                    else if constexpr (std::is_same_v<T, MoveItem>)
                        RingItems::move(edit.item, edit.from, edit.to, edit.before);
                    else if constexpr (std::is_same_v<T, RemoveItem>)
                        RingItems::remove(edit.item, edit.from, RingItems::websiteIcons());
                    else if constexpr (std::is_same_v<T, ReorderItems>)
                        RingItems::reorder(edit.ids);
                },
                store);
        },
        [] { return Settings::appSet(); },
    };
}

} // namespace

// The glide callback is handed on by move and ends up in the menus' raiseWindow, its one user, so
// it must not be empty and must stay valid as long as the returned set is in use.
RingInteractions standardInteractions(std::function<void(const WindowInfo &)> glideToWindow)
{
    RingInteractions set;
    set.menus = menus(std::move(glideToWindow));
    set.drops = drops();
    set.stores = stores();
    set.fans.appsBySpace = [] { return Desktops::appsBySpace(); };
    set.fans.recentItems = [](const QUrl &folder, int limit) { return AppSource::recentItems(folder, limit); };
    set.fans.runningApps = [] {
        auto *workspace = platform::serviceIfInstalled<platform::Workspace>();
        return workspace ? workspace->runningApplications() : std::vector<platform::RunningApp>{};
    };
    set.installedApps = [] { return AppSearch::candidates(); };
    set.keyboardMap = [] {
        auto *keyMap = platform::serviceIfInstalled<platform::KeyMap>();
        // Without a key map service the standard layout stands in, so the caller gets a usable map
        // either way.
        return keyMap ? keyMap->current() : platform::KeyboardMap::standard();
    };
    // The pointer is read at the moment of the call, so the menu opens where the pointer is then,
    // not where it was when the model was built.
    set.popUpMenu = [](const MenuModel &model) { MenuPresenter::show(model, QCursor::pos()); };
    set.fans.showsBadges = [] { return Settings::notificationBadges(); };
    // The badges are kept in memory by a listener of the main thread: they are read there, at once.
    set.fans.badges = [] { return DockBadges::read(); };
    return set;
}
