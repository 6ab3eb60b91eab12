#pragma once

#include "controller/ringcontrollerinputs.h"

// The interactions of the ring process's ring with the desktop: the stored ring items and pinned list, the
// file manager, the clipboard, the Trash, the apps that open a file, the window operations and the menu on
// screen. `glideToWindow` follows a raised window with the pointer.
RingInteractions standardInteractions(std::function<void(const WindowInfo &)> glideToWindow);
