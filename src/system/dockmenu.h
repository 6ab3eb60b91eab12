#pragma once

#include "ring/menumodel.h"
#include "system/appcommands.h"
#include "system/windowinfo.h"

#include <QList>

#include <functional>
#include <optional>

struct RingApp;

// The menu of an app on the ring (a right click on its slot): the app's windows (a tick at its main window,
// a diamond at minimized ones), the New… commands of its File menu, an Options submenu to keep it on the
// ring or take it off and to show its entry in the file manager, Hide or Unhide, Quit and, while Alt is
// held, Force Quit in Quit's place; an app that does not run offers Open. The menu is a model: nothing runs
// until whoever shows it runs the chosen item's action.
namespace DockMenu {

// The menu's collaborators; an empty field takes the standard one.
struct Services {
    std::function<bool()> isTrusted;                           // WindowSource::isTrusted
    std::function<QList<WindowInfo>(qint32 pid)> windows;      // WindowSource::windows
    std::function<std::optional<WindowElement>(qint32 pid)> mainWindow; // WindowSource::mainWindow
    std::function<QList<AppCommand>(qint32 pid)> newCommands;  // AppCommands::newCommands
    // After a window item raised its window: the pointer glide of the ring controller; nothing by default.
    std::function<void(const WindowInfo &)> glideToWindow;
};

// Titles longer than 64 characters keep their first 31 and last 32 around "…"; an empty one is "Untitled".
QString windowTitle(const QString &title);

// The menu of a ring entry. `windows` are the app's windows when the caller has them loaded; absent means
// read them now.
MenuModel build(const RingApp &entry, const std::optional<QList<WindowInfo>> &windows, Services services = {});

} // namespace DockMenu
