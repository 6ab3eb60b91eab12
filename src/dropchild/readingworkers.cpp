#include "dropchild/workers.h"

#include "drop/availability.h"
#include "drop/naming.h"
#include "dropchild/images.h"
#include "dropchild/imagevision.h"
#include "dropchild/pdfreading.h"
#include "dropchild/pictureroutes.h"
#include "ring/localization.h"

// Pictures and pages read: a photo's subject cut out (OpenCV), PDF pages drawn as pictures (poppler), the text
// of pictures and PDFs copied (poppler, tesseract). The documents child runs them, beside the documents.
namespace DropWorkers {

namespace {

using DropWork::Mode;
using DropWork::Route;
using ImageFiles::Format;
using PictureRoutes::Progress;
using PictureRoutes::fixed;
using PictureRoutes::perPage;
using PictureRoutes::single;

bool isPdf(const QString &file)
{
    const std::optional<QMimeType> type = Availability::type(file);
    return type && Availability::conforms(*type, QStringLiteral("application/pdf"));
}

std::optional<Route> routeOf(DropAction action, const std::optional<QString> &into)
{
    using A = DropAction;
    switch (action.value()) {
    case A::cutOut:
        return PictureRoutes::route(Mode::plain, {}, into,
                                    single(L(QStringLiteral("cut out")), fixed(QStringLiteral("png")),
                                           [](const QString &file, const QString &output, const Progress &progress) {
                                               return Images::cutOut(file, output, progress);
                                           }));
    case A::pagesToImages:
        return perPage(into, [](const QString &file, const QString &folder) {
            return PDFs::pages(file, DropNaming::baseName(file), folder, Format::png);
        });
    case A::pagesToJPEG:
        return perPage(into, [](const QString &file, const QString &folder) {
            return PDFs::pages(file, DropNaming::baseName(file), folder, Format::jpeg);
        });
    case A::copyText: {
        Route r;
        r.mode = Mode::plain;
        r.text = [](const QString &file, const Progress &progress) -> std::optional<QString> {
            if (isPdf(file))
                return PDFs::text(file, progress);
            const std::optional<QImage> image = Images::upright(file, 4096);
            if (!image)
                return std::nullopt;
            return Images::text(*image, progress);
        };
        return r;
    }
    default:
        return std::nullopt;
    }
}

} // namespace

std::optional<Route> reading(DropAction action, const std::optional<QString> &into)
{
    std::optional<Route> found = routeOf(action, into);
    // Ample time for pictures and pages, short for text (a page reads in seconds; more means a file made to
    // stall the reader).
    if (found)
        found->budget = action == DropAction::copyText ? std::chrono::minutes(3) : std::chrono::minutes(20);
    return found;
}

} // namespace DropWorkers
