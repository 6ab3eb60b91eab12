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

using ImageFiles::Format;
using PictureRoutes::fixed;
using PictureRoutes::perPage;
using PictureRoutes::single;

bool isPdf(const QString &file)
{
    const std::optional<QMimeType> type = Availability::type(file);
    return type && Availability::conforms(*type, QStringLiteral("application/pdf"));
}

// The text of pictures (recognised) and PDFs (as they hold it), the texts joined by the drop.
Route text()
{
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

} // namespace

const DropWork::Family &reading()
{
    using A = DropAction;
    // Ample time for pictures and pages, short for text (a page reads in seconds; more means a file made to
    // stall the reader).
    static const DropWork::Family family = DropWork::Family(ChildExecutable::Kind::documents)
        .add(std::chrono::minutes(20), {
            {A::cutOut, [](Into into) {
                return PictureRoutes::route(Mode::plain, into,
                                            single(L(QStringLiteral("cut out")), fixed(QStringLiteral("png")),
                                                   [](const QString &file, const QString &output, const Progress &progress) {
                                                       return Images::cutOut(file, output, progress);
                                                   }));
            }},
            {A::pagesToImages, [](Into into) {
                return perPage(into, [](const QString &file, const QString &folder) {
                    return PDFs::pages(file, DropNaming::baseName(file), folder, Format::png);
                });
            }},
            {A::pagesToJPEG, [](Into into) {
                return perPage(into, [](const QString &file, const QString &folder) {
                    return PDFs::pages(file, DropNaming::baseName(file), folder, Format::jpeg);
                });
            }},
        })
        .add(std::chrono::minutes(3), {{A::copyText, [](Into) { return text(); }}});
    return family;
}

} // namespace DropWorkers
