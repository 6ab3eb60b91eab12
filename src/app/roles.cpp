#include "app/roles.h"

#include "app/appdelegate.h"
#include "app/controllerservices.h"
#include "app/demorun.h"
#include "app/dropservices.h"
#include "app/logging.h"
#include "app/services.h"
#include "app/settingswindows.h"
#include "app/windowscopy.h"
#include "controller/ringcontroller.h"
#include "drop/dropaction.h"
#include "platform/childprocess.h"
#include "platform/memoryusage.h"
#include "platform/processbus.h"
#include "platform/registry.h"
#include "platform/screens.h"
#include "platform/x11/x11windowloss.h"
#include "system/dockhider.h"
#include "system/thumbnailcache.h"

#include <QApplication>
#include <QPointer>
#include <QTimer>

#include <cstdio>
#include <optional>

namespace Roles {

namespace {

// Takes the role's bus name. When another process holds it, that one is handed the arguments and this start
// ends: the exit code (0 when they were taken, 1 with `refused` on standard error when not). None: go on,
// with the name, or without a session bus (logged).
std::optional<int> claimOrHandOver(platform::ProcessBus &bus, const QString &name, const QStringList &arguments,
                                   const char *refused)
{
    if (bus.claim(name))
        return std::nullopt;
    if (bus.hasOwner(name).value_or(false)) {
        if (bus.forward(name, arguments.mid(1)))
            return 0;
        std::fputs(refused, stderr);
        return 1;
    }
    qCWarning(lcApp) << "cannot own" << name << "(no session bus?): running without the single-instance check";
    return std::nullopt;
}

} // namespace

// How long after start-up the ring prepares its first opening.
constexpr int prepareDelayMs = 500;

int runRingProcess(const QStringList &arguments)
{
    // The ring draws and drops screen-sized pictures at every opening; they must not stay resident.
    if (!platform::memory::keepLargeBlocksApart())
        qCWarning(lcApp) << "the allocator keeps large blocks in its heaps; memory may grow with each opening";
    QApplication::setQuitOnLastWindowClosed(false);
    installProcessBus();
    platform::ProcessBus &bus = platform::service<platform::ProcessBus>();
    const QString name = QString::fromLatin1(platform::ProcessBus::ringName);
    // The recorder drives this process's own ring: a running ring process cannot take it over.
    if (arguments.contains(QStringLiteral("--record-demo")) && bus.hasOwner(name).value_or(false)) {
        std::fputs("Ondrel is running already: quit it, then record the demo\n", stderr);
        return 1;
    }
    // The desktop starts us with an address to hand over; a running ring process acts on it.
    if (const auto ended = claimOrHandOver(bus, name, arguments, "Ondrel is running but did not take the request\n"))
        return *ended;
    installPlatformServices(DemoRun::programOutput(arguments));
    auto thumbnails = std::make_unique<ThumbnailCache>();
    auto drops = std::make_unique<DropServices>();
    std::unique_ptr<RingController> ring = makeRingController(thumbnails.get(), drops.get());
    AppDelegate::Environment environment = AppDelegate::standardEnvironment();
    environment.startThumbnails = [cache = thumbnails.get()] { cache->startWatching(); };
    environment.runDropAction = [d = drops.get()](const QString &action, const QList<QUrl> &files) {
        if (!DropAction::fromRaw(action))
            return false;
        d->run(action, files, platform::pointerOrOrigin());
        return true;
    };
    auto delegate = std::make_unique<AppDelegate>(*ring, std::move(environment));
    bus.serveRequests(name, [d = delegate.get()](const QStringList &forwarded) { d->openUrls(forwarded); });
    delegate->start(arguments);
    std::unique_ptr<QObject> demo = DemoRun::startIfAsked(arguments, *ring, delegate->statusMenu());
    // Once the tray icon is up, so that the start-up does not wait for it.
    QTimer::singleShot(prepareDelayMs, ring.get(), [r = ring.get()] { prepareFirstOpening(*r); });
    QApplication::exec();
    demo.reset(); // puts a staged desktop back
    delegate->terminate();
    DockHider::settle(); // the dock's settings put back, or given up on after a while
    const std::optional<QStringList> restart = delegate->restartArguments();
    delegate.reset(); // gives the triggers back before a new copy starts
    ring.reset();     // closes the ring and gives its grabs back
    drops.reset();
    thumbnails.reset();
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
    const QString name = QString::fromLatin1(platform::ProcessBus::windowsName);
    WindowsCopy::listenBeforeClaiming();
    // A windows copy that runs already shows what was asked for, in its own windows.
    if (const auto ended = claimOrHandOver(bus, name, arguments, "Ondrel's windows are open but did not take the request\n"))
        return *ended;
    installPlatformServices();
    WindowsCopy copy(makeSettingsWindows());
    // Its display connection lost, Qt ends the process; its windows destroyed by another program, the copy
    // closes them.
    platform::X11WindowLoss loss;
    QObject::connect(&loss, &platform::X11WindowLoss::lost, &copy, &WindowsCopy::windowLost);
    bus.serveRequests(name, [&copy](const QStringList &forwarded) { copy.handOver(forwarded); });
    if (!copy.start(arguments))
        return 0;
    return QApplication::exec();
}

} // namespace Roles
