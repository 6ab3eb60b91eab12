/*
 * Records each requested desktop, then moves the current one only if the index exists.
 */
#include "platform/fake/fakedesktopserver.h"

namespace platform {

bool FakeDesktopServer::show(int desktop)
{
    requests << desktop;
    if (!desktopCount || desktop < 0 || desktop >= *desktopCount)
        return false;
    currentDesktop = desktop;
    return true;
}

} // namespace platform
