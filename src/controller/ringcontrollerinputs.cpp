#include "controller/ringcontrollerinputs.h"

#include "ringview/ringpanel.h"

#include <type_traits>

namespace {

// Every closure of each part of the inputs, by name, in declaration order. The sizes below keep the lists
// complete: a closure added to a struct and not here stops the build.
using Closure = std::function<void()>;

template <class S, class Visit>
void worldClosures(S &s, Visit &&v)
{
    static_assert(sizeof(RingControllerServices) == 45 * sizeof(Closure), "list every closure of the world here");
    v("now", s.now); v("mouseLocation", s.mouseLocation); v("leftButtonDown", s.leftButtonDown);
    v("modifierFlags", s.modifierFlags); v("screens", s.screens); v("contents", s.contents);
    v("draggedFiles", s.draggedFiles); v("actionGroups", s.actionGroups); v("actionChips", s.actionChips);
    v("iconScale", s.iconScale);
    v("look", s.look); v("isDark", s.isDark); v("reduceMotion", s.reduceMotion); v("windowLayout", s.windowLayout);
    v("showsThumbnails", s.showsThumbnails); v("previewWidth", s.previewWidth); v("frontmostPID", s.frontmostPID);
    v("isTrusted", s.isTrusted); v("watchExit", s.watchExit); v("windowSource", s.windowSource); v("lastApp", s.lastApp);
    v("previousPID", s.previousPID); v("currentAppPick", s.currentAppPick); v("openApp", s.openApp);
    v("openURL", s.openURL); v("openItem", s.openItem); v("activate", s.activate); v("hideApp", s.hideApp);
    v("windowsOf", s.windowsOf); v("minimize", s.minimize); v("raise", s.raise); v("moveToScreen", s.moveToScreen);
    v("isFocused", s.isFocused); v("goToDesktop", s.goToDesktop); v("requestAccess", s.requestAccess);
    v("haptic", s.haptic); v("appMenu", s.appMenu); v("glideToWindow", s.glideToWindow); v("glideToApp", s.glideToApp);
    v("runningPID", s.runningPID); v("note", s.note); v("relieveMemory", s.relieveMemory);
    v("releaseCaches", s.releaseCaches); v("thumbnail", s.thumbnail); v("smallThumbnail", s.smallThumbnail);
}

template <class S, class Visit>
void menuClosures(S &m, Visit &&v)
{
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
    static_assert(sizeof(RingInteractions)
                      == sizeof(ContextMenus::Services) + sizeof(DropTarget::Services) + sizeof(IconDrags::Stores)
                          + 8 * sizeof(Closure),
                  "list every closure of the interactions here");
    static_assert(sizeof(DropTarget::Services) == 7 * sizeof(Closure) && sizeof(IconDrags::Stores) == 2 * sizeof(Closure));
    menuClosures(i.menus, v);
    v("drops.openWith", i.drops.openWith); v("drops.place", i.drops.place); v("drops.runShortcut", i.drops.runShortcut);
    v("drops.addDropped", i.drops.addDropped); v("drops.runAction", i.drops.runAction); v("drops.trash", i.drops.trash);
    v("drops.beep", i.drops.beep);
    v("stores.adopt", i.stores.adopt); v("stores.write", i.stores.write);
    v("appsBySpace", i.appsBySpace); v("recentItems", i.recentItems); v("installedApps", i.installedApps);
    v("popUpMenu", i.popUpMenu); v("showsBadges", i.showsBadges); v("badges", i.badges);
    v("requestThumbnails", i.requestThumbnails); v("pruneThumbnails", i.pruneThumbnails);
}

struct Fill {
    template <class F>
    void operator()(const char *, F &closure) const
    {
        closure = RingInputs::answersNothing<F>();
    }
};

} // namespace

RingControllerInputs::RingControllerInputs() = default;
RingControllerInputs::RingControllerInputs(RingControllerInputs &&) noexcept = default;
RingControllerInputs &RingControllerInputs::operator=(RingControllerInputs &&) noexcept = default;
RingControllerInputs::~RingControllerInputs() = default;

RingControllerInputs RingControllerInputs::inert()
{
    RingControllerInputs in;
    worldClosures(in.world, Fill{});
    interactionClosures(in.interactions, Fill{});
    in.world.iconScale = [] { return 1.0; };
    in.world.previewWidth = [] { return 280.0; };
    in.world.look = [](bool) { return LookRef(); };
    in.timers = platform::makeMainLoopTimer;
    in.panel = std::make_unique<RingPanel>();
    return in;
}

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
