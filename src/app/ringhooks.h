#pragma once

#include "geo/point.h"
#include "ring/menumodel.h"

#include <QString>

#include <functional>
#include <optional>

// What the application shell asks of the one ring of the ring process. The ring's triggers only ever call
// triggerDown and triggerUp; the status menu, the ondrel://ring address and "--demo" call openSticky.
struct RingHooks {
    std::function<void()> triggerDown;
    std::function<void()> triggerUp;
    std::function<void()> openSticky;
    // Sets what the ring calls when it asks for Settings (Ctrl+comma in the open ring).
    std::function<void(std::function<void()> openSettings)> setOnOpenSettings;
    // Sets what the ring calls when it opens or turns sticky, and when it carries out a choice.
    std::function<void(std::function<void(bool sticky)> opened)> setOnOpened;
    std::function<void(std::function<void()> picked)> setOnPicked;
    // The staged right click of "--try-menu": the screen point of the ring icon of that name (none while the
    // ring is closed or has no such icon); the pointer the ring reads (none: the real one); a right click;
    // the next menu the ring pops up, handed over just before it shows.
    std::function<std::optional<geo::Point>(const QString &name)> demoPoint;
    std::function<void(std::optional<geo::Point>)> demoSetPointer;
    std::function<void()> demoRightClick;
    std::function<void(std::function<void(const MenuModel &)> seen)> demoWatchNextMenu;
};
