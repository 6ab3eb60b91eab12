#include "app/services.h"

#include "platform/displayoptions.h"
#include "platform/linuxworkspace.h"
#include "platform/qtscreens.h"
#include "platform/registry.h"
#include "platform/workspace.h"
#include "platform/x11/x11clientwindows.h"
#include "platform/x11/x11desktoppicture.h"
#include "platform/x11/x11desktopserver.h"
#include "platform/x11/x11inputgrab.h"
#include "platform/x11/x11inputshields.h"
#include "platform/x11/x11screencapture.h"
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
    platform::install<platform::DisplayOptions>(std::make_unique<platform::DesktopDisplayOptions>());
    platform::install<platform::Screens>(std::make_unique<platform::QtScreens>());
    platform::install<platform::InputGrab>(std::make_unique<platform::x11::X11InputGrab>());
    platform::install<platform::InputShields>(std::make_unique<platform::x11::X11InputShields>());
    platform::install<platform::ScreenCapture>(std::make_unique<platform::x11::X11ScreenCapture>());
    platform::install<platform::DesktopPicture>(std::make_unique<platform::x11::X11DesktopPicture>());
}
