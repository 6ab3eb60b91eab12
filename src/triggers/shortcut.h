#pragma once

#include "ring/settingsschema.h"

// The shortcut that opens the ring, as stored in the application's preferences.
struct Shortcut {
    // The keys of the stored shortcut (rows of the settings schema): a virtual key code, a modifier mask and
    // the label shown for it.
    static constexpr const char *keyCodeKey = Settings::shortcutKeyCodeKey;
    static constexpr const char *modifiersKey = Settings::shortcutModifiersKey;
    static constexpr const char *labelKey = Settings::shortcutLabelKey;
};
