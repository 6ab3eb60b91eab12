/*
 * Walks the closures of the controller's inputs by name and builds two operations on that walk.
 * inert() passes a visitor that assigns a do-nothing closure to each one it meets; emptyFields()
 * passes a visitor that collects the names of the unset ones. Since both go through the same
 * lists, a closure listed once is both filled and checked. The timers and the panel are not
 * closures of those lists, so both methods handle them by hand.
 */
#include "controller/ringcontrollerinputs.h"

#include "ringview/ringpanel.h"

#include <type_traits>

namespace {

// Every closure of each part of the inputs, by name, in declaration order. The sizes below keep the lists
// complete: a closure added to a struct and not here stops the build.
using Closure = std::function<void()>;

// S is deduced, so one list serves a mutable struct (inert() assigns through it) and a const one
// (emptyFields() only reads). The visitor is called many times and so is used as an lvalue, never
// forwarded on.
template <class S, class Visit>
void worldClosures(S &s, Visit &&v)
{
    // The check compares sizes only and relies on std::function having one size whatever its
    // signature. A new closure needs both its own v(...) entry and a higher count: 10 in core, 13
    // in opening and 7 in picks make the 30.
    static_assert(sizeof(RingControllerServices) == 30 * sizeof(Closure), "list every closure of the world here");
    v("core.now", s.core.now); v("core.mouseLocation", s.core.mouseLocation);
    v("core.leftButtonDown", s.core.leftButtonDown); v("core.modifierFlags", s.core.modifierFlags);
    v("core.haptic", s.core.haptic); v("core.note", s.core.note); v("core.relieveMemory", s.core.relieveMemory);
    v("core.releaseCaches", s.core.releaseCaches); v("core.thumbnail", s.core.thumbnail);
    v("core.smallThumbnail", s.core.smallThumbnail);
    v("opening.screens", s.opening.screens); v("opening.contents", s.opening.contents);
    v("opening.draggedFiles", s.opening.draggedFiles); v("opening.actionGroups", s.opening.actionGroups);
    v("opening.iconScale", s.opening.iconScale); v("opening.look", s.opening.look); v("opening.isDark", s.opening.isDark);
    v("opening.reduceMotion", s.opening.reduceMotion); v("opening.windowLayout", s.opening.windowLayout);
    v("opening.showsThumbnails", s.opening.showsThumbnails); v("opening.previewWidth", s.opening.previewWidth);
    v("opening.frontmostPID", s.opening.frontmostPID); v("opening.isTrusted", s.opening.isTrusted);
    v("picks.lastApp", s.picks.lastApp); v("picks.previousPID", s.picks.previousPID);
    v("picks.currentAppPick", s.picks.currentAppPick); v("picks.windowsOf", s.picks.windowsOf);
    v("picks.minimize", s.picks.minimize); v("picks.isFocused", s.picks.isFocused); v("picks.runningPID", s.picks.runningPID);
}

template <class S, class Visit>
void menuClosures(S &m, Visit &&v)
{
    // 24 closures are visited below; the other three of the 27 are the room taken by m.ring, which
    // is left out on purpose.
    static_assert(sizeof(ContextMenus::Services) == 27 * sizeof(Closure), "list every closure of the menus here");
    v("menus.ringItems", m.ringItems); v("menus.shortcutNames", m.shortcutNames);
    v("menus.clipboardText", m.clipboardText); v("menus.appSet", m.appSet); v("menus.pinnedShows", m.pinnedShows);
    v("menus.appsForFile", m.appsForFile); v("menus.addItem", m.addItem); v("menus.removeItem", m.removeItem);
    v("menus.renameItem", m.renameItem); v("menus.addDropped", m.addDropped); v("menus.openItem", m.openItem);
    v("menus.editShortcut", m.editShortcut); v("menus.open", m.open); v("menus.reveal", m.reveal);
    v("menus.openWith", m.openWith); v("menus.copyFile", m.copyFile); v("menus.trashFile", m.trashFile);
    v("menus.beep", m.beep); v("menus.adoptPinned", m.adoptPinned); v("menus.pin", m.pin); v("menus.unpin", m.unpin);
    v("menus.raiseWindow", m.raiseWindow); v("menus.minimize", m.minimize); v("menus.closeWindow", m.closeWindow);
    // m.ring is the controller's own.
}

template <class S, class Visit>
void interactionClosures(S &i, Visit &&v)
{
    // The nested structs are counted by their own sizes, so the 4 stands for appMenu, popUpMenu,
    // installedApps and keyboardMap alone. The second assertion pins the nested structs, whose
    // growth would otherwise raise both sides of this one equally and go unnoticed.
    static_assert(sizeof(RingInteractions)
                      == sizeof(ContextMenus::Services) + sizeof(DropTarget::Services) + sizeof(IconDrags::Stores)
                          + sizeof(FanSources) + 4 * sizeof(Closure),
                  "list every closure of the interactions here");
    static_assert(sizeof(DropTarget::Services) == 7 * sizeof(Closure) && sizeof(IconDrags::Stores) == 3 * sizeof(Closure)
                  && sizeof(FanSources) == 7 * sizeof(Closure));
    menuClosures(i.menus, v);
    v("appMenu", i.appMenu); v("popUpMenu", i.popUpMenu);
    v("drops.openWith", i.drops.openWith); v("drops.place", i.drops.place); v("drops.runShortcut", i.drops.runShortcut);
    v("drops.addDropped", i.drops.addDropped); v("drops.runAction", i.drops.runAction); v("drops.trash", i.drops.trash);
    v("drops.beep", i.drops.beep);
    v("stores.adopt", i.stores.adopt); v("stores.write", i.stores.write); v("stores.appSet", i.stores.appSet);
    v("fans.windowSource", i.fans.windowSource); v("fans.actionChips", i.fans.actionChips);
    v("fans.appsBySpace", i.fans.appsBySpace); v("fans.recentItems", i.fans.recentItems);
    v("fans.runningApps", i.fans.runningApps); v("fans.showsBadges", i.fans.showsBadges); v("fans.badges", i.fans.badges);
    v("installedApps", i.installedApps); v("keyboardMap", i.keyboardMap);
}

// F is deduced as the exact std::function type of the visited field, which lets answersNothing
// build a closure of the same signature. The result type must be default-constructible, because
// the answer is R().
struct Fill {
    template <class F>
    void operator()(const char *, F &closure) const
    {
        closure = RingInputs::answersNothing<F>();
    }
};

} // namespace

// These four are defined here because the header only forward-declares RingPanel, and destroying a
// unique_ptr to it needs the complete type.
RingControllerInputs::RingControllerInputs() = default;
RingControllerInputs::RingControllerInputs(RingControllerInputs &&) noexcept = default;
RingControllerInputs &RingControllerInputs::operator=(RingControllerInputs &&) noexcept = default;
RingControllerInputs::~RingControllerInputs() = default;

// The general fill comes first and the exceptions after it; the other way round the fill would
// overwrite them. The optional runner stays unset, so the loads take the main-thread way.
RingControllerInputs RingControllerInputs::inert()
{
    RingControllerInputs in;
    worldClosures(in.world, Fill{});
    interactionClosures(in.interactions, Fill{});
    // R() for a double is 0, which would give icons of no size, hence an explicit 1.
    in.world.opening.iconScale = [] { return 1.0; };
    in.world.opening.previewWidth = [] { return 280.0; };
    in.world.opening.look = [](bool) { return LookRef(); };
    in.interactions.keyboardMap = [] { return platform::KeyboardMap::standard(); };
    in.timers = platform::makeMainLoopTimer;
    in.panel = std::make_unique<RingPanel>();
    return in;
}

// Names come in list order, then the two hand-checked members: a set lacking stores.write and its
// panel gives "stores.write", "panel". The optional members (runner, switchBack, startFileDrag)
// and menus.ring are not reported, since leaving them empty is allowed.
QStringList RingControllerInputs::emptyFields() const
{
    QStringList empty;
    const auto check = [&empty](const char *name, const auto &closure) {
        if (!closure)
            empty << QString::fromLatin1(name);
    };
    worldClosures(world, check);
    interactionClosures(interactions, check);
    if (!timers)
        empty << QStringLiteral("timers");
    if (!panel)
        empty << QStringLiteral("panel");
    return empty;
}
