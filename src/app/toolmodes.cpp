/*
 * Runs the one job that the parsed command line names and turns its outcome into an exit status.
 * Each case first installs the services its job uses, then passes on the fields of the invocation
 * that belong to that mode.
 */
#include "app/toolmodes.h"

#include "app/memoryprobe.h"
#include "app/probes.h"
#include "app/services.h"
#include "app/snapshot.h"
#include "demo/settingscheck.h"
#include "ring/settings.h"
#include "settingsui/settingswindow.h"

#include <QApplication>
#include <QImage>

#include <cstdio>

namespace ToolModes {

int run(const Invocation &v, const QStringList &arguments)
{
    switch (v.mode) {
    case Mode::snapshot:
        installPlatformServices();
        // The snapshot options are dereferenced unchecked, so an invocation in this mode must
        // carry them.
        return Snapshot::render(v.snapshot->path, v.snapshot->expanding, v.snapshot->desktops, v.snapshot->layout) ? 0 : 1;
    case Mode::demoCheck:
        installPlatformServices();
        Settings::registerDefaults();
        {
            // The window must outlive run(), whose callback holds a reference to it. The braces
            // keep its initialization out of the later cases' scope.
            SettingsWindow settings;
            return SettingsCheck::run(v.path, [&settings](const QString &page) {
                settings.show(settingsTabNamed(page));
            });
        }
    case Mode::desktopsProbe:
        installPlatformServices();
        return Probes::runDesktops(v.path, arguments);
    case Mode::appCommand:
        installPlatformServices();
        return Probes::runAppCommand(v.pid, v.second, v.third);
    case Mode::tileImages:
        // What the office suite can do decides which document conversions are offered.
        installConversionServices();
        // With an index of 1, mid(3) drops the first three arguments and passes on the rest.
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
        // The status is the event loop's, so this returns once the application quits.
        return QApplication::exec();
    default:
        // The roles and the modes of the other executables never come here.
        break;
    }
    return 0;
}

} // namespace ToolModes
