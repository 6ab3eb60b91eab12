/*
 * Forwards the beep to the registry's Workspace, looked up on each call.
 */
#include "platform/workspace.h"

#include "platform/registry.h"

namespace platform {

void beep()
{
    if (auto *workspace = serviceIfInstalled<Workspace>())
        workspace->beep();
}

} // namespace platform
