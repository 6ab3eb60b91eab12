#pragma once

// The shortcut that opens the ring, as stored in the application's preferences.
struct Shortcut {
    // The keys of the stored shortcut: a virtual key code, a modifier mask and the label shown for it.
    static constexpr const char *keyCodeKey = "shortcut.keyCode";
    static constexpr const char *modifiersKey = "shortcut.modifiers";
    static constexpr const char *labelKey = "shortcut.label";
};
