/*
 * Fills the registry of platform services, where each implementation is stored under its abstract
 * type and fetched by that type elsewhere. installPlatformServices() does the full set and calls
 * the two smaller installers, which can also run earlier or alone. The order inside it matters
 * where one service is built on another: client windows come before the workspace, the desktop
 * settings before the three services that read them, and the key map before the hot keys.
 */
#include "app/services.h"

#include "platform/dbus/atspiaccessibility.h"
#include "platform/dbus/dbusfileviewer.h"
#include "platform/dbus/dbusprocessbus.h"
#include "platform/dbus/dbuslauncherentries.h"
#include "platform/desktopopenwith.h"
#include "platform/desktopsymbolichotkeys.h"
#include "platform/detachedoutput.h"
#include "platform/displayoptions.h"
#include "platform/gnomedockfavorites.h"
#include "platform/gsettingstool.h"
#include "platform/imagedatapromises.h"
#include "platform/libreofficesuite.h"
#include "platform/linuxworkspace.h"
#include "platform/pidfdprocessexits.h"
#include "platform/qtscreens.h"
#include "platform/registry.h"
#include "platform/workspace.h"
#include "platform/x11/x11clientwindows.h"
#include "platform/x11/x11desktoppicture.h"
#include "platform/x11/x11desktopserver.h"
#include "platform/x11/x11idletime.h"
#include "platform/x11/x11filedrag.h"
#include "platform/x11/x11inputgrab.h"
#include "platform/x11/x11hotkeys.h"
#include "platform/x11/x11inputshields.h"
#include "platform/x11/x11keyboardstate.h"
#include "platform/x11/x11inputtaps.h"
#include "platform/x11/x11keymap.h"
#include "platform/x11/x11pointercontrol.h"
#include "platform/x11/x11screencapture.h"
#include "platform/x11/x11windowcapture.h"
#include "platform/x11/x11windowserver.h"

#include <QDir>
#include <QtPlugin>

#include <memory>

// The icon theme's PNG and XPM files read without loading every image plugin (ring/builtinreaders.h).
Q_IMPORT_PLUGIN(BuiltInReaders)

void installConversionServices()
{
    // The check is needed because this function can run alone and again from
    // installPlatformServices(); the second call then leaves the existing suite in place instead
    // of building another.
    if (!platform::serviceIfInstalled<platform::OfficeSuite>())
        platform::install<platform::OfficeSuite>(std::make_unique<platform::LibreOfficeSuite>());
}

void installProcessBus()
{
    // A process that needed the bus early keeps that same object when installPlatformServices()
    // runs later.
    if (!platform::serviceIfInstalled<platform::ProcessBus>())
        platform::install<platform::ProcessBus>(std::make_unique<platform::DBusProcessBus>());
}

void installPlatformServices(const QString &programOutput)
{
    // Both starters stay empty when no output file is given, and are passed on empty to the
    // workspace and to open-with.
    platform::LinuxWorkspace::Starter starter;
    platform::DesktopOpenWith::Starter openWithStarter;
    if (!programOutput.isEmpty()) {
        // The path is captured by value: the lambda lives on in the workspace after this call,
        // when the referenced parameter may be gone.
        starter = [programOutput](const QString &program, const QStringList &arguments, const QString &folder) {
            return platform::detachedoutput::start(program, arguments, folder, programOutput);
        };
        // Open-with supplies no working folder, so its programs start in the home directory,
        // looked up at each start. The workspace's starter gets its folder from the caller
        // instead.
        openWithStarter = [programOutput](const QString &program, const QStringList &arguments) {
            return platform::detachedoutput::start(program, arguments, QDir::homePath(), programOutput);
        };
    }
    installProcessBus();
    installConversionServices();
    platform::install<platform::WindowServer>(std::make_unique<platform::X11WindowServer>());
    platform::install<platform::DesktopServer>(std::make_unique<platform::X11DesktopServer>());
    auto clients = std::make_unique<platform::X11ClientWindows>();
    // The reference is taken before the pointer is moved. Moving a unique_ptr hands over ownership
    // but leaves the object at its address, so the reference stays good for as long as the
    // registry keeps the object.
    platform::ClientWindows &windows = *clients;
    platform::install<platform::ClientWindows>(std::move(clients));
    platform::install<platform::Workspace>(std::make_unique<platform::LinuxWorkspace>(windows, QStringList(), starter));
    platform::install<platform::DisplayOptions>(std::make_unique<platform::DesktopDisplayOptions>());
    platform::install<platform::Screens>(std::make_unique<platform::QtScreens>());
    platform::install<platform::InputGrab>(std::make_unique<platform::x11::X11InputGrab>());
    platform::install<platform::InputShields>(std::make_unique<platform::x11::X11InputShields>());
    platform::install<platform::ScreenCapture>(std::make_unique<platform::x11::X11ScreenCapture>());
    platform::install<platform::WindowCapture>(std::make_unique<platform::x11::X11WindowCapture>());
    platform::install<platform::IdleTime>(std::make_unique<platform::x11::X11IdleTime>());
    platform::install<platform::KeyboardState>(std::make_unique<platform::x11::X11KeyboardState>());
    platform::install<platform::PointerControl>(std::make_unique<platform::x11::X11PointerControl>());
    platform::install<platform::ProcessExits>(std::make_unique<platform::PidfdProcessExits>());
    platform::install<platform::FileDrag>(std::make_unique<platform::x11::X11FileDrag>());
    // Pictures dragged as data (from a browser or a viewer) arrive as promised files.
    platform::install<platform::FilePromises>(std::make_unique<platform::ImageDataPromises>());
    platform::install<platform::LauncherEntries>(std::make_unique<platform::DBusLauncherEntries>());
    auto settings = std::make_unique<platform::GSettingsTool>();
    // Taken before the move for the same reason as the client windows. The desktop picture, the
    // dock favorites and the symbolic hot keys below share this one settings object.
    platform::DesktopSettings &desktopSettings = *settings;
    platform::install<platform::DesktopSettings>(std::move(settings));
    platform::install<platform::DesktopPicture>(std::make_unique<platform::x11::X11DesktopPicture>(desktopSettings));
    platform::install<platform::DockFavorites>(std::make_unique<platform::GnomeDockFavorites>(desktopSettings));
    platform::install<platform::FileViewer>(std::make_unique<platform::DBusFileViewer>());
    platform::install<platform::OpenWith>(std::make_unique<platform::DesktopOpenWith>(QStringList(), openWithStarter));
    platform::install<platform::Accessibility>(std::make_unique<platform::AtSpiAccessibility>());
    platform::install<platform::KeyMap>(std::make_unique<platform::x11::X11KeyMap>());
    // service() looks the key map up right here, so the line that installs it has to stay above
    // this one.
    platform::install<platform::HotKeys>(std::make_unique<platform::x11::X11HotKeys>(platform::service<platform::KeyMap>()));
    platform::install<platform::InputTaps>(std::make_unique<platform::x11::X11InputTaps>());
    platform::install<platform::SymbolicHotKeys>(std::make_unique<platform::DesktopSymbolicHotKeys>(desktopSettings));
}
