/*
 * Supplies the closures through which the ring's menus, drops, icon drags, fan-out loads and
 * search reach stored items, the clipboard, the Trash and the window system. `standard` assembles
 * the whole set from `menus`, `drops` and a few direct readers, and most entries only forward a
 * call, so a holder of the set can replace one without touching the others. Platform services are
 * looked up anew at each call, and a missing one ends in a logged warning, an empty list or no
 * effect instead of a failure passed on.
 */
#include "controller/interactionservices.h"

#include "controller/logging.h"
#include "platform/filemoves.h"
#include "platform/fileviewer.h"
#include "platform/openwith.h"
#include "platform/registry.h"
#include "platform/workspace.h"
#include "ring/appicons.h"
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

namespace InteractionServices {

namespace {

// A missing workspace and a refused open both end in the same warning; the caller gets no result,
// so a menu action cannot tell whether the URL opened.
void openURL(const QUrl &url)
{
    auto *workspace = platform::serviceIfInstalled<platform::Workspace>();
    if (!workspace || !workspace->open(url))
        qCWarning(lcController) << "could not open" << url;
}

// The viewer works on paths, and `toLocalFile` gives an empty one for a URL that is not a local
// file, so only file URLs make sense here.
void reveal(const QUrl &url)
{
    if (auto *viewer = platform::serviceIfInstalled<platform::FileViewer>())
        viewer->reveal(url.toLocalFile());
    else
        qCWarning(lcController) << "no file viewer to show" << url;
}

} // namespace

void beep()
{
    if (auto *workspace = platform::serviceIfInstalled<platform::Workspace>())
        workspace->beep();
}

// An empty list means either that no app opens the file or that the platform has no such service;
// callers cannot tell the two apart. Each app is identified by the URL of its entry file, which
// `openWith` turns back into the same path.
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

// `app` is an entry file's URL as `appsForFile` hands it out, not a program to run. Without the
// service the user hears nothing and only the log tells; a refused open beeps.
void openWith(const QUrl &app, const QList<QUrl> &files)
{
    auto *service = platform::serviceIfInstalled<platform::OpenWith>();
    if (!service)
        qCWarning(lcController) << "no way to open files with" << app;
    else if (!service->open(files, app.toLocalFile()))
        beep();
}

void copyFile(const QUrl &file)
{
    QClipboard *clipboard = QGuiApplication::clipboard();
    if (!clipboard) {
        qCWarning(lcController) << "no clipboard to copy" << file << "to";
        return;
    }
    // Allocated without a matching delete because `setMimeData` passes ownership to the clipboard.
    auto *data = new QMimeData;
    data->setUrls({file});
    data->setText(file.toLocalFile());
    clipboard->clear();
    clipboard->setMimeData(data);
}

bool trashFile(const QUrl &file)
{
    return platform::filemoves::moveToTrash(file.toLocalFile());
}

// Takes the controller's closures by value and moves them into the result. One the controller left
// empty stays empty in the services, except `glideToWindow`, which is wrapped and tested below.
ContextMenus::Services menus(FromController controller)
{
    ContextMenus::Services s;
    s.ringItems = [] { return RingItems::all(); };
    s.shortcutNames = [] { return RingItems::shortcutNames(); };
    // No clipboard reads the same as an empty one: an empty string.
    s.clipboardText = [] {
        const QClipboard *clipboard = QGuiApplication::clipboard();
        return clipboard ? clipboard->text() : QString();
    };
    s.appSet = [] { return Settings::appSet(); };
    s.pinnedShows = [](const QUrl &url) { return PinnedApps::shows(url); };
    s.appsForFile = appsForFile;
    s.appMenu = std::move(controller.appMenu);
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
    // The argument order turns round here: menus give the file first and the app second, while
    // `openWith` wants the app first and a list of files.
    s.openWith = [](const QUrl &file, const QUrl &app) { openWith(app, {file}); };
    s.copyFile = copyFile;
    s.trashFile = trashFile;
    s.beep = beep;
    s.adoptPinned = [] { return PinnedApps::adopt(); };
    s.pin = [](const QUrl &url) { PinnedApps::add(url); };
    s.unpin = [](const QUrl &url) { PinnedApps::remove(url); };
    s.openSettings = std::move(controller.openSettings);
    s.startNaming = std::move(controller.startNaming);
    // The glide closure is moved into the capture, since `controller` is gone once this function
    // returns. The window is raised before the glide starts, and without a glide it is just
    // raised.
    s.raiseWindow = [glide = std::move(controller.glideToWindow)](const WindowInfo &window, const platform::RunningApp &app) {
        WindowSource::raise(window, app);
        if (glide)
            glide(window);
    };
    s.minimize = [](const WindowInfo &window) { return WindowSource::minimize(window); };
    s.closeWindow = [](const WindowInfo &window) { return WindowSource::close(window); };
    return s;
}

DropTarget::Services drops(std::function<void(const QString &, const QList<QUrl> &)> runAction)
{
    DropTarget::Services s;
    s.openWith = openWith;
    s.place = [](const QUrl &file, const QUrl &folder) { DropTargets::place(file, folder, beep); };
    s.runShortcut = [](const QString &name, const QList<QUrl> &files) { RingItems::runShortcut(name, files); };
    // Unlike the menus' entry of the same name, which passes no collection, this forwards the one
    // the drop names.
    s.addDropped = [](const QUrl &url, const std::optional<QString> &collection) {
        RingItems::addDropped(url, collection, RingItems::websiteIcons());
    };
    s.runAction = std::move(runAction);
    s.trash = trashFile;
    s.beep = beep;
    return s;
}

} // namespace InteractionServices

namespace InteractionServices {

// Leaves `runner` and `requestThumbnails` empty. An empty runner makes the controller fall back on
// its own `loadRunner`, so loads then run on the main thread.
Set standard(FromController controller, std::function<FanOutLoads::WindowLoad(const QList<qint32> &, bool)> windows)
{
    Set set;
    set.menus = menus(std::move(controller));
    // The drop actions run in a child process once their catalogue exists; until then nothing takes them.
    set.drops = drops([](const QString &action, const QList<QUrl> &) {
        qCWarning(lcController) << "no drop action" << action << "to run";
    });
    set.stores = IconDrags::standardStores();
    set.loads.windows = std::move(windows);
    // The badges are kept in memory by a listener of the main thread: they are read there, at once.
    set.badges = [] { return DockBadges::read(); };
    set.loads.appsBySpace = [] { return Desktops::appsBySpace(); };
    set.loads.recentItems = [](const QUrl &folder, int limit) { return AppSource::recentItems(folder, limit); };
    set.installedApps = [] { return AppSearch::candidates(); };
    // The pointer is read when the menu opens, not when the set is built.
    set.popUpMenu = [](const MenuModel &model) { MenuPresenter::show(model, QCursor::pos()); };
    // Asked at each call, so a changed setting counts without building the set again.
    set.showsBadges = [] { return Settings::notificationBadges(); };
    return set;
}

} // namespace InteractionServices
