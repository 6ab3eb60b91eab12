#pragma once

#include "controller/contextmenus.h"
#include "controller/droptarget.h"
#include "controller/fanoutloads.h"
#include "controller/icondrag.h"
#include "ring/appsearch.h"

#include <functional>

// The standard services of the interactions on the open ring: the stored ring items and pinned list, the
// desktop's file manager, clipboard, Trash and apps, and the window operations. Tests build their own.
namespace InteractionServices {

// What only the ring controller can supply to its menus.
struct FromController {
    std::function<void(const QString &text, std::function<void(const QString &)> done)> startNaming;
    std::function<MenuModel(const RingApp &)> appMenu;
    std::function<void()> openSettings;
    std::function<void(const WindowInfo &)> glideToWindow;
};
ContextMenus::Services menus(FromController controller);

// Everything the interactions ask of the world, one closure each.
struct Set {
    ContextMenus::Services menus;
    DropTarget::Services drops;
    IconDrags::Stores stores;
    FanOutLoads::Sources loads;
    // Where the loads run; empty: on the main thread right after the ring's first frame, by the controller's
    // load timer (FanOutLoads::standardRunner() runs them on the thread pool).
    FanOutLoads::Runner runner;
    std::function<std::vector<AppSearch::Candidate>()> installedApps; // search candidates
    // Shows a menu at the pointer and returns once it has closed (the chosen item's action has run then).
    std::function<void(const MenuModel &)> popUpMenu;
    std::function<bool()> showsBadges;
    std::function<QHash<QString, QString>()> badges; // main thread
    std::function<void(const QList<quint32> &windows, bool urgent)> requestThumbnails;
};
// The standard set: `windows` lists windows per process (any thread).
Set standard(FromController controller, std::function<FanOutLoads::WindowLoad(const QList<qint32> &, bool)> windows);

// `runAction` runs a drop action on files (the drop-action child).
DropTarget::Services drops(std::function<void(const QString &action, const QList<QUrl> &files)> runAction);

// The apps that open a file, and opening files with one (platform::OpenWith).
QList<ContextMenus::OpenWithApp> appsForFile(const QUrl &file);
void openWith(const QUrl &app, const QList<QUrl> &files);
// Puts the file on the clipboard as a file (its URL) and as text (its path).
void copyFile(const QUrl &file);
// Moves the file to the Trash; false when it could not.
bool trashFile(const QUrl &file);
void beep();

} // namespace InteractionServices
