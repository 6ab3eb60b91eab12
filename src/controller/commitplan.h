#pragma once

#include "ring/ringapp.h"
#include "ring/settingsenums.h"
#include "ringview/chips/windowchip.h"

#include <optional>

// What carrying out a selection does, decided from the picked slot, the chip, the held keys and the
// current-app setting. The controller acts the plan out; steps that depend on the windows found at that
// moment (an app without open windows, a window that will not minimize) fall back as the plan says.
struct CommitPlan {
    enum class Step {
        nothing,        // the overflow slot, an action group, an action chip, or an app chip without an app
        openSlot,       // open the slot by its kind (item, app, folder or Trash)
        minimizeApp,    // minimize the frontmost app's open windows and bring the previous app forward;
                        // an app without open windows is opened instead
        hideApp,        // hide the frontmost app
        window,         // act on a window chip's window (see the flags)
        openChipApp,    // open the app of an app chip and glide to it
        openURL,        // open a file or folder chip
        openItem,       // open a ring item chip
        goToDesktop,    // switch to a Desktop tile
        requestAccess,  // ask for window access
    };
    Step step = Step::nothing;
    // openSlot: first move the app's first window onto the ring's screen (Shift, window access, a screen).
    // window: move the window onto the ring's screen before raising it (Shift).
    bool shiftMove = false;
    // window: the picked window belongs to the frontmost app and the current-app setting acts, so the
    // window is minimized instead of raised when it is focused (and the minimize succeeds).
    bool minimizeIfFocused = false;
    // openSlot: glide the pointer to the app once it is up (the slot is an app).
    bool follow = false;
};

// The plan for `slot` with `chip` (none for the slot itself). `shift`: Shift was held at the commit.
// `pickAction`: the current-app setting's action for this pick (none unless the picked app is frontmost).
// `trusted`: windows may be acted on. `hasScreen`: the ring's screen is known.
CommitPlan planCommit(const RingApp &slot, const WindowChip::Kind *chip, bool shift,
                      std::optional<CurrentAppPick> pickAction, bool trusted, bool hasScreen);
