/*
 * Reads the look from the arguments, stages the sample desktop, draws the ring scene over the
 * given picture and writes it as a PNG. Both ways to fail, no image drawn or no file written,
 * return false, and the path is printed only after a successful write.
 */
#include "app/ringon.h"

#include "app/commandline.h"
#include "app/invocation.h"
#include "app/logging.h"
#include "docs/backdrops.h"
#include "docs/docsoutput.h"
#include "docs/scenerender.h"
#include "docs/stagedcast.h"
#include "docs/stageddesktop.h"
#include "ring/settings.h"
#include "ringview/looks/lookfactory.h"
#include "ringview/ringlayout.h"
#include "ringview/ringview.h"

#include <cstdio>

namespace RingOn {

bool render(const QImage &picture, double x, double y, const QStringList &arguments, qsizetype optionIndex)
{
    Settings::registerDefaults();
    // Counted from the option itself: with the option at index 1 this is argument 3. A list that
    // ends sooner gives an empty string instead of an out-of-range access.
    const QString output = arguments.value(optionIndex + 2);
    const bool dark = CommandLine::has(arguments, QStringLiteral("--dark"));
    RingStyle style = RingStyle::liquidGlass;
    // The bounds check covers an option given last, with no value after it. That case and an
    // unknown style name both keep liquidGlass.
    if (const auto i = CommandLine::find(arguments, QStringLiteral("--style")); i && *i + 1 < arguments.size())
        style = fromRaw<RingStyle>(arguments[*i + 1]).value_or(RingStyle::liquidGlass);
    std::optional<double> scale;
    if (const auto i = CommandLine::find(arguments, QStringLiteral("--scale")); i && *i + 1 < arguments.size())
        scale = CommandLine::realNumber(arguments[*i + 1]);

    const StagedDesktop desktop;
    const DocsShots::Staged staged = DocsShots::stage(dark);
    DocsShots::SceneOptions options;
    options.size = QSizeF(1200, 630);
    options.center = QPointF(x, y);
    options.wallpaper = picture;
    const QImage image = DocsShots::scene(staged, LookRef(makeLook(style, RingBackground::none, dark)), dark, options,
                                          [&](RingView &view) {
                                              // Without a scale the view keeps the layout it
                                              // already has; a given one needs a new layout for
                                              // the same number of staged apps.
                                              if (scale)
                                                  view.setLayout(RingLayout(int(staged.apps.size()), *scale));
                                              view.setSelectedApp(1);
                                          });
    if (image.isNull()) {
        qCWarning(lcApp) << "ring-on picture not drawn:" << output;
        std::fprintf(stderr, "could not write %s\n", qPrintable(output));
        return false;
    }
    if (!DocsOutput::writeImage(image, output, "png"))
        return false;
    std::printf("wrote %s\n", qPrintable(output));
    std::fflush(stdout);
    return true;
}

} // namespace RingOn
