#pragma once

#include "controller/contextmenus.h"
#include "controller/controllerservices.h"
#include "platform/keymap.h"
#include "platform/timer.h"
#include "platform/workspace.h"
#include "controller/droptarget.h"
#include "controller/fanoutloads.h"
#include "controller/icondrag.h"
#include "ring/appsearch.h"
#include "ring/appsource.h"

#include <QSet>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

class RingPanel;

// What the fan-outs read: the windows of an opening, the drop actions of a group, the background sources
// of the Desktops and folders, the running apps, the badges. The window pictures they want are RingFans'
// signals.
struct FanSources {
    std::function<RingFilling::WindowLoad(const QList<qint32> &pids, bool trusted)> windowSource; // windows per process; the flag is the window access
    std::function<QList<WindowChip>(DropActionGroup, const QList<QUrl> &files)> actionChips; // the actions a group fans out
    std::function<QHash<qint64, QList<qint32>>()> appsBySpace;             // callable from any thread
    std::function<QList<QUrl>(const QUrl &folder, int limit)> recentItems; // callable from any thread
    std::function<std::vector<platform::RunningApp>()> runningApps;        // a collection's apps are running ones
    std::function<bool()> showsBadges;
    std::function<QHash<QString, QString>()> badges; // main thread
};

// What the interactions on the open ring ask of the world: its menus, drops and stores, the fan-outs'
// sources, the search's candidates and the keyboard's layout.
struct RingInteractions {
    ContextMenus::Services menus; // its `ring` part is the controller's own and is left empty here
    // The app's menu of a slot: its windows (those of this opening when loaded, else none), commands and
    // options.
    std::function<MenuModel(const RingApp &, const std::optional<QList<WindowInfo>> &windows)> appMenu;
    // Shows a menu at the pointer and returns once it has closed (the chosen item's action has run then).
    std::function<void(const MenuModel &)> popUpMenu;
    DropTarget::Services drops;
    IconDrags::Stores stores;
    FanSources fans;
    std::function<std::vector<AppSearch::Candidate>()> installedApps;      // search candidates
    std::function<platform::KeyboardMap()> keyboardMap;                    // the layout keys are read in
};

// Everything a ring controller is made from, in one struct: the closures by which it reaches the world, its
// timers and its panel. The application fills it in app/ (every closure set; a feature this platform lacks
// is an explicit notOnLinux() entry); tests start from inert() and set what they check.
struct RingControllerInputs {
    RingControllerServices world;
    RingInteractions interactions;
    platform::TimerFactory timers;
    std::unique_ptr<RingPanel> panel;
    // Where the background loads run; none: on the main thread right after the ring's first frame, by the
    // controller's load timer (FanOutLoads::standardRunner() runs them on the thread pool).
    std::optional<FanOutLoads::Runner> runner;
    int capacity = AppSource::maxApps; // the slot budget

    // Staging overrides for scripted demos; none keeps the ring's own way.
    std::optional<std::function<void(const RingApp &)>> switchBack; // a double tap hands the app here instead of switching
    std::optional<std::function<void(const QUrl &)>> startFileDrag; // a file dragged out starts its drag here

    RingControllerInputs();
    RingControllerInputs(RingControllerInputs &&) noexcept;
    RingControllerInputs &operator=(RingControllerInputs &&) noexcept;
    ~RingControllerInputs();

    // Every closure answers nothing (no apps, no windows, no screens, false, an icon scale of 1, a preview
    // width of 280) and does nothing; main-loop timers and a new panel. A controller made from it opens
    // nothing until the test gives it contents and screens.
    static RingControllerInputs inert();
    // The names of the closures left empty, and "timers" or "panel" when missing. Empty for a complete set.
    QStringList emptyFields() const;
};

namespace RingInputs {

template <class F>
struct Nothing;
template <class R, class... A>
struct Nothing<std::function<R(A...)>> {
    static std::function<R(A...)> closure()
    {
        return [](A...) -> R { return R(); };
    }
};

// A closure that answers the empty value of its result and does nothing (inert() is made of these).
template <class F>
F answersNothing()
{
    return Nothing<F>::closure();
}

// A closure for a feature this platform does not have (the trackpad's haptic tick). The application's
// inputs name such a feature with it instead of leaving the closure empty.
template <class F>
F notOnLinux()
{
    return answersNothing<F>();
}

} // namespace RingInputs
