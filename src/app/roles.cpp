#include "app/roles.h"

#include "app/appdelegate.h"
#include "app/logging.h"
#include "app/services.h"
#include "app/settingswindows.h"
#include "app/windowscopy.h"
#include "platform/childprocess.h"
#include "platform/processbus.h"
#include "platform/registry.h"

#include <QApplication>

#include <cstdio>

namespace Roles {

namespace {

// The ring until the ring's own services are wired in: the triggers and menus reach it, and it says so.
RingHooks ringHooks()
{
    RingHooks ring;
    ring.triggerDown = [] { qCInfo(lcApp) << "ring: trigger down"; };
    ring.triggerUp = [] { qCInfo(lcApp) << "ring: trigger up"; };
    ring.openSticky = [] { qCInfo(lcApp) << "ring: open"; };
    ring.setOnOpenSettings = [](std::function<void()>) {};
    ring.setOnOpened = [](std::function<void(bool)>) {};
    ring.setOnPicked = [](std::function<void()>) {};
    return ring;
}

} // namespace

int runRingProcess(const QStringList &arguments)
{
    QApplication::setQuitOnLastWindowClosed(false);
    installProcessBus();
    platform::ProcessBus &bus = platform::service<platform::ProcessBus>();
    const QString name = QString::fromLatin1(platform::ProcessBus::ringName);
    if (!bus.claim(name)) {
        if (bus.hasOwner(name).value_or(false)) {
            // The desktop starts us with an address to hand over; the running ring process acts on it.
            if (bus.forward(arguments.mid(1)))
                return 0;
            std::fputs("Ondrel is running but did not take the request\n", stderr);
            return 1;
        }
        qCWarning(lcApp) << "no session bus: running without the single-instance check and the bridge";
    }
    installPlatformServices();
    auto delegate = std::make_unique<AppDelegate>(AppDelegate::standardEnvironment(ringHooks()));
    bus.serveRequests([d = delegate.get()](const QStringList &forwarded) { d->openUrls(forwarded); });
    delegate->start(arguments);
    QApplication::exec();
    delegate->terminate();
    const std::optional<QStringList> restart = delegate->restartArguments();
    delegate.reset(); // gives the triggers and grabs back before a new copy starts
    if (restart) {
        bus.release(name);
        if (!platform::startDetached(QCoreApplication::applicationFilePath(), *restart))
            return 1;
    }
    return 0;
}

int runWindowsCopy(const QStringList &arguments)
{
    installProcessBus();
    platform::ProcessBus &bus = platform::service<platform::ProcessBus>();
    if (!bus.claim(QString::fromLatin1(platform::ProcessBus::windowsName)))
        qCWarning(lcApp) << "windows copy: cannot own its bus name; the ring process will not find it";
    installPlatformServices();
    WindowsCopy copy(makeSettingsWindows());
    if (!copy.start(arguments))
        return 0;
    return QApplication::exec();
}

} // namespace Roles
