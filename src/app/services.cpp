#include "app/services.h"

#include "platform/linuxworkspace.h"
#include "platform/registry.h"
#include "platform/workspace.h"
#include "platform/x11/x11clientwindows.h"
#include "platform/x11/x11desktopserver.h"
#include "platform/x11/x11windowserver.h"

#include <memory>

void installPlatformServices()
{
    platform::install<platform::WindowServer>(std::make_unique<platform::X11WindowServer>());
    platform::install<platform::DesktopServer>(std::make_unique<platform::X11DesktopServer>());
    auto clients = std::make_unique<platform::X11ClientWindows>();
    platform::ClientWindows &windows = *clients;
    platform::install<platform::ClientWindows>(std::move(clients));
    platform::install<platform::Workspace>(std::make_unique<platform::LinuxWorkspace>(windows));
}
