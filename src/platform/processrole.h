#pragma once

// What this process is. One executable serves four roles chosen by its arguments; main() decides the role
// once, before anything else runs, and nothing changes it afterwards. The model (ring/) never asks: callers
// that behave differently per role pass what they need down.
namespace platform {

enum class ProcessRole {
    ring,       // no role argument: the ring, the status item and the triggers
    windows,    // "--windows": the Settings window, the welcome guide and About
    dropAction, // "--drop-action": runs one drop action and exits
    editor,     // "--window": one editor window
};

// The role main() set; the ring process until then.
ProcessRole processRole();
// Sets the role; main() calls it once at start.
void setProcessRole(ProcessRole role);

} // namespace platform
