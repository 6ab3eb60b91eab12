#include "app/toolmodes.h"

#include "app/memoryprobe.h"
#include "app/probes.h"
#include "app/ringon.h"
#include "app/services.h"
#include "app/snapshot.h"

#include <QApplication>
#include <QImage>

#include <cstdio>

namespace ToolModes {

namespace {

int notInThisBuild(const char *what, int status)
{
    std::fprintf(stderr, "%s is not part of this build\n", what);
    return status;
}

} // namespace

int run(const Invocation &v, const QStringList &arguments)
{
    switch (v.mode) {
    case Mode::dropAction:
        // The drop-action child: with no drop actions built, every action name is unusable.
        return notInThisBuild("--drop-action", 2);
    case Mode::editor:
        return notInThisBuild("--window", 2);
    case Mode::snapshot:
        installPlatformServices();
        return Snapshot::render(v.snapshot->path, v.snapshot->expanding, v.snapshot->desktops, v.snapshot->layout) ? 0 : 1;
    case Mode::launchVideo:
        return notInThisBuild("--launch-video", 1);
    case Mode::wallpapers:
        return notInThisBuild("--wallpapers", 1);
    case Mode::cover:
        return notInThisBuild("--cover", 1);
    case Mode::shareImage:
        return notInThisBuild("--share-image", 1);
    case Mode::docsShots:
        return notInThisBuild("--docs-shots", 1);
    case Mode::editDemo:
        return notInThisBuild("--edit-demo", 1);
    case Mode::demoCheck:
        return notInThisBuild("--demo-check", 1);
    case Mode::ringOn:
        installPlatformServices();
        return RingOn::render(QImage(v.path), v.x, v.y, arguments, v.index) ? 0 : 1;
    case Mode::desktopsProbe:
        installPlatformServices();
        return Probes::runDesktops(v.path, arguments);
    case Mode::appCommand:
        installPlatformServices();
        return Probes::runAppCommand(v.pid, v.second, v.third);
    case Mode::tileImages:
        return Probes::runTileImages(v.path, arguments.mid(v.index + 2));
    case Mode::menuProbe:
        installPlatformServices();
        return Probes::runMenu(v.path);
    case Mode::dockBadges:
        installPlatformServices();
        return Probes::runDockBadges(v.path);
    case Mode::listWindows:
        installPlatformServices();
        return Probes::listWindows();
    case Mode::memoryProbe:
        installPlatformServices();
        MemoryProbe::start(v.cycles, v.path);
        return QApplication::exec();
    case Mode::windowsCopy:
    case Mode::ringProcess:
        break;
    }
    return 0;
}

} // namespace ToolModes
