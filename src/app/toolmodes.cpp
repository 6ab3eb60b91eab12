#include "app/toolmodes.h"

#include "app/docswindows.h"
#include "app/editmenu.h"
#include "app/memoryprobe.h"
#include "app/probes.h"
#include "app/ringon.h"
#include "app/services.h"
#include "app/snapshot.h"
#include "demo/demoeditor.h"
#include "demo/settingscheck.h"
#include "docs/docsshots.h"
#include "docs/generatedwallpaper.h"
#include "docs/launchvideo.h"
#include "docs/stageddesktop.h"
#include "drop/helper.h"
#include "editors/editorchild.h"
#include "ring/settings.h"
#include "settingsui/settingswindow.h"

#include <QApplication>
#include <QImage>

#include <cstdio>

namespace ToolModes {

int run(const Invocation &v, const QStringList &arguments)
{
    switch (v.mode) {
    case Mode::dropAction:
        // The office suite converts documents, presentations and spreadsheets.
        installConversionServices();
        return DropHelper::run(arguments);
    case Mode::editor:
        return EditorChild::run(arguments, [] { EditMenu::install(); });
    case Mode::snapshot:
        installPlatformServices();
        return Snapshot::render(v.snapshot->path, v.snapshot->expanding, v.snapshot->desktops, v.snapshot->layout) ? 0 : 1;
    // The renderers draw a staged desktop; nothing of the real one is read.
    case Mode::launchVideo: {
        const StagedDesktop staged;
        return LaunchVideo::render(v.path, v.portrait, v.stills) ? 0 : 1;
    }
    case Mode::wallpapers:
        return Wallpaper::renderAll(v.path) ? 0 : 1;
    case Mode::cover: {
        const StagedDesktop staged;
        return LaunchVideo::renderCover(v.path, !v.light) ? 0 : 1;
    }
    case Mode::shareImage: {
        const StagedDesktop staged;
        return DocsShots::renderShareImage(v.path) ? 0 : 1;
    }
    case Mode::docsShots: {
        Settings::registerDefaults();
        const StagedDesktop staged;
        DocsWindows windows;
        return DocsShots::run(v.path, windows) ? 0 : 1;
    }
    case Mode::editDemo: {
        DemoEditor::Media media;
        media.endCard = LaunchVideo::endCardImage;
        media.out = [](const QString &text) {
            std::fputs(text.toUtf8().constData(), stdout);
            std::fflush(stdout);
        };
        return DemoEditor::edit(v.path, v.second, v.portrait, v.launch, media);
    }
    case Mode::demoCheck:
        installPlatformServices();
        Settings::registerDefaults();
        {
            SettingsWindow settings;
            return SettingsCheck::run(v.path, [&settings](const QString &page) {
                settings.show(settingsTabNamed(page));
            });
        }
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
    case Mode::help:
    case Mode::version:
    case Mode::badOption:
    case Mode::windowsCopy:
    case Mode::ringProcess:
        break;
    }
    return 0;
}

} // namespace ToolModes
