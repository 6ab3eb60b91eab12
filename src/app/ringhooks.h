#pragma once

#include <functional>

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
};
