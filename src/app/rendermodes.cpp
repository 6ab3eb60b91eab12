/*
 * Turns one parsed invocation into one renderer call and that call's result into the process's
 * exit status. Most renderers report success as a bool, which becomes 0 or 1; the demo editor's
 * own status is passed on as it is. Whether output may replace existing files is set before the
 * switch, so it holds for whichever mode runs.
 */
#include "app/rendermodes.h"

#include "app/docswindows.h"
#include "app/ringon.h"
#include "app/services.h"
#include "docs/cover.h"
#include "docs/demoeditor.h"
#include "docs/docsoutput.h"
#include "docs/docsshots.h"
#include "docs/endcard.h"
#include "docs/generatedwallpaper.h"
#include "docs/launchfilm.h"
#include "docs/shareimage.h"
#include "docs/stageddesktop.h"
#include "ring/settings.h"

#include <QImage>

#include <cstdio>

namespace RenderModes {

int run(const Invocation &v, const QStringList &arguments)
{
    DocsOutput::setReplacing(arguments.contains(QStringLiteral("--replace")));
    switch (v.mode) {
    // The renderers draw a staged desktop; nothing of the real one is read.
    case Mode::launchVideo: {
        // A named local, so the staging lasts until the render call in the return statement has
        // finished.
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
        // Declared before the windows, so it outlives them: locals are destroyed in reverse order.
        const StagedDesktop staged;
        DocsWindows windows;
        return DocsShots::run(v.path, windows) ? 0 : 1;
    }
    case Mode::editDemo: {
        DemoEditor::Media media;
        media.endCard = LaunchVideo::endCardImage;
        // Flushed after each text, so a reader on a pipe gets it at once.
        media.out = [](const QString &text) {
            std::fputs(text.toUtf8().constData(), stdout);
            std::fflush(stdout);
        };
        return DemoEditor::edit(v.path, v.second, v.portrait, v.launch, media);
    }
    case Mode::ringOn:
        installPlatformServices();
        return RingOn::render(QImage(v.path), v.x, v.y, arguments, v.index) ? 0 : 1;
    default:
        // The other executables' modes never come here.
        break;
    }
    return 0;
}

} // namespace RenderModes
