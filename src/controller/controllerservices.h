#pragma once

#include "controller/controllerstate.h"
#include "geo/point.h"
#include "geo/rect.h"
#include "platform/modifierflags.h"
#include "platform/screens.h"
#include "platform/workspace.h"
#include "ring/appsource.h"
#include "ring/menumodel.h"
#include "ring/ringapp.h"
#include "ring/ringitem.h"
#include "ring/settingsenums.h"
#include "ringview/chips/windowchip.h"
#include "ringview/looks/ringlook.h"
#include "system/desktops.h"
#include "system/windowinfo.h"

#include <QHash>
#include <QImage>
#include <QList>
#include <QUrl>

#include <functional>
#include <optional>

// Everything the ring controller asks of the world, one closure each, part of RingControllerInputs. Every
// closure is set: the application fills them all with the real services (app/controllerservices.cpp), and
// tests start from RingControllerInputs::inert(), whose closures answer nothing and do nothing.
struct RingControllerServices {
    using WindowLoad = RingFilling::WindowLoad;

    // Time and pointer.
    std::function<Seconds()> now;                       // a monotonic clock in seconds
    std::function<geo::Point()> mouseLocation;          // the pointer as a screen point
    std::function<bool()> leftButtonDown;               // the left mouse button is held now
    std::function<platform::ModifierFlags()> modifierFlags; // the keys held now (read at a commit for Shift)
    std::function<QList<platform::ScreenInfo>()> screens;   // every screen, the primary one first

    // What the ring shows.
    std::function<AppSource::Contents()> contents;      // the apps and places, in ring order
    std::function<QList<QUrl>()> draggedFiles;          // files of a file drag in progress; empty otherwise
    std::function<QList<RingApp>(const QList<QUrl> &files, bool dark)> actionGroups; // one slot per drop-action group for the files
    std::function<QList<WindowChip>(DropActionGroup, const QList<QUrl> &files)> actionChips; // the actions a group fans out
    std::function<double()> iconScale;                  // the icon scale setting (1 when empty)
    std::function<LookRef(bool dark)> look;             // the chosen look; empty leaves the view's look
    std::function<bool()> isDark;                       // the desktop's dark appearance (read once per opening)
    std::function<bool()> reduceMotion;                 // the desktop's reduce-motion (read once per opening)
    std::function<WindowLayout()> windowLayout;         // the window layout setting (arc when empty)
    std::function<bool()> showsThumbnails;              // the thumbnails setting
    std::function<double()> previewWidth;               // the preview size setting (280 when empty)
    std::function<std::optional<qint32>()> frontmostPID; // the frontmost app's process
    std::function<bool()> isTrusted;                    // other apps' windows may be read and acted on
    std::function<void(qint32 pid)> watchExit;          // report the process's end through appTerminated()
    std::function<WindowLoad(const QList<qint32> &pids, bool trusted)> windowSource; // windows per process; the flag is the window access

    // Switching back and the current app.
    std::function<std::optional<RingApp>()> lastApp;    // the app a double tap switches back to
    std::function<std::optional<qint32>()> previousPID; // the previously active app's process
    std::function<CurrentAppPick()> currentAppPick;     // what picking the frontmost app does (nothing when empty)

    // Acts on other apps; each fails quietly.
    std::function<void(const RingApp &)> openApp;       // activate a running app, launch one that is not
    std::function<void(const QUrl &)> openURL;          // open a file, folder or the Trash with its default handler
    std::function<void(const RingItem &)> openItem;     // open a ring item
    std::function<void(qint32 pid)> activate;           // bring the running app of this process forward
    std::function<void(const platform::RunningApp &)> hideApp; // hide an app
    std::function<QList<WindowInfo>(qint32 pid)> windowsOf; // the app's windows, unminimized first
    std::function<bool(const WindowInfo &)> minimize;   // false when the window did not minimize
    std::function<void(const WindowInfo &, const platform::RunningApp &)> raise; // restore, raise and focus
    std::function<void(const WindowInfo &, const geo::Rect &visibleFrame)> moveToScreen; // centre on a screen
    std::function<bool(const WindowInfo &, qint32 pid)> isFocused; // the window is the app's focused one
    std::function<void(const Desktops::Tile &, const std::optional<platform::ScreenInfo> &)> goToDesktop;
    std::function<void()> requestAccess;                // ask for window access
    std::function<void()> haptic;                       // the tick felt when the selection changes
    // The app's menu of a slot: its windows (those of this opening when loaded, else none), commands and
    // options.
    std::function<MenuModel(const RingApp &, const std::optional<QList<WindowInfo>> &windows)> appMenu;

    // The pointer glide.
    std::function<void(const WindowInfo &)> glideToWindow;      // onto a raised window once it settles
    std::function<void(qint32 pid, bool launching)> glideToApp; // onto an app's front window once it settles
    std::function<std::optional<qint32>(const QString &bundleID)> runningPID; // a running process of the app

    // Memory.
    std::function<void(const std::function<QString()> &label)> note; // the memory log; the label is built only when logging
    std::function<void()> relieveMemory;                // give the allocator's free memory back to the system
    std::function<void()> releaseCaches;                // forget decoded thumbnails and file icons

    // Thumbnails for the window chips.
    std::function<QImage(quint32 window)> thumbnail;
    std::function<QImage(quint32 window)> smallThumbnail;
};
