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

// What the ring controller asks of the world, one closure each, in slices by the part that asks: the core's
// clock, pointer and memory, the opening's contents and settings, and what a pick reads. What a pick does to
// other apps is not asked here: the controller announces it as signals (RingController's outputs). Every
// closure is set: the application fills them all with the real services (app/controllerservices.cpp), and
// tests start from RingControllerInputs::inert(), whose closures answer nothing and do nothing.
struct RingControllerServices {
    using WindowLoad = RingFilling::WindowLoad;

    // The core's: time, pointer, the felt tick, the memory log and the window pictures.
    struct Core {
        std::function<Seconds()> now;                       // a monotonic clock in seconds
        std::function<geo::Point()> mouseLocation;          // the pointer as a screen point
        std::function<bool()> leftButtonDown;               // the left mouse button is held now
        std::function<platform::ModifierFlags()> modifierFlags; // the keys held now (read at a commit for Shift)
        std::function<void()> haptic;                       // the tick felt when the selection changes
        std::function<void(const std::function<QString()> &label)> note; // the memory log; the label is built only when logging
        std::function<void()> relieveMemory;                // give the allocator's free memory back to the system
        std::function<void()> releaseCaches;                // forget decoded thumbnails and file icons
        std::function<QImage(quint32 window)> thumbnail;    // the window chips' pictures
        std::function<QImage(quint32 window)> smallThumbnail;
    } core;

    // The opening's: what the ring shows and how, read once per filling.
    struct Opening {
        std::function<QList<platform::ScreenInfo>()> screens;   // every screen, the primary one first
        std::function<AppSource::Contents()> contents;      // the apps and places, in ring order
        std::function<QList<QUrl>()> draggedFiles;          // files of a file drag in progress; empty otherwise
        std::function<QList<RingApp>(const QList<QUrl> &files, bool dark)> actionGroups; // one slot per drop-action group for the files
        std::function<double()> iconScale;                  // the icon scale setting (1 when empty)
        std::function<LookRef(bool dark)> look;             // the chosen look; empty leaves the view's look
        std::function<bool()> isDark;                       // the desktop's dark appearance (read once per opening)
        std::function<bool()> reduceMotion;                 // the desktop's reduce-motion (read once per opening)
        std::function<WindowLayout()> windowLayout;         // the window layout setting (arc when empty)
        std::function<bool()> showsThumbnails;              // the thumbnails setting
        std::function<double()> previewWidth;               // the preview size setting (280 when empty)
        std::function<std::optional<qint32>()> frontmostPID; // the frontmost app's process
        std::function<bool()> isTrusted;                    // other apps' windows may be read and acted on
    } opening;

    // What a pick and a double tap read before they act.
    struct Picks {
        std::function<std::optional<RingApp>()> lastApp;    // the app a double tap switches back to
        std::function<std::optional<qint32>()> previousPID; // the previously active app's process
        std::function<CurrentAppPick()> currentAppPick;     // what picking the frontmost app does (nothing when empty)
        std::function<QList<WindowInfo>(qint32 pid)> windowsOf; // the app's windows, unminimized first
        std::function<bool(const WindowInfo &)> minimize;   // false when the window did not minimize
        std::function<bool(const WindowInfo &, qint32 pid)> isFocused; // the window is the app's focused one
        std::function<std::optional<qint32>(const QString &bundleID)> runningPID; // a running process of the app
    } picks;
};
