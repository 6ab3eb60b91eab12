#include "dropchild/workers.h"

#include "convert/formatpack.h"
#include "dropchild/images.h"
#include "dropchild/logging.h"
#include "dropchild/pdfs.h"
#include "dropchild/pictureroutes.h"
#include "drop/naming.h"
#include "ring/localization.h"

// Pictures written with the help of other programs' libraries: AVIF through a PNG and the converter pack,
// pictures drawn as the pages of a PDF that qpdf puts together (PDFs with a picture among them too), and a
// PDF's pictures recompressed into a smaller copy. The
// picture tools' child runs them, so that a plain conversion maps neither qpdf nor the pack's download.
namespace DropWorkers {

namespace {

using ImageFiles::Format;
using PictureRoutes::route;

// AVIF: the picture as PNG first, then the converter pack; a picture that cannot be read never fetches the
// pack.
Route throughPack(const std::optional<QString> &into, const char *extension, Format format)
{
    const QString ext = QString::fromLatin1(extension);
    return route(Mode::each, into, [ext, format](const QString &file, const QString &folder, const Progress &progress) -> QStringList {
        // A picture the format cannot hold is refused before it is decoded and written out for the pack.
        if (const std::optional<ImageFiles::Probe> probe = ImageFiles::probe(file); probe && !ImageFiles::encodable(probe->size, format)) {
            qCWarning(lcDropChild) << "a picture of" << probe->size << "is too large for" << ext << ":" << file;
            return {};
        }
        const DropNaming::Scratch png(QStringLiteral("png"));
        if (!Images::convert(file, png.path(), Format::png))
            return {};
        DropNaming::Output output(DropNaming::baseName(file), std::nullopt, ext, folder, false);
        const bool made = FormatPack::convert(png.path(), output.path(), FormatPack::arguments(ext), progress);
        if (const std::optional<QString> kept = output.keep(made))
            return {*kept};
        return {};
    });
}

Route together(DropAction action, const std::optional<QString> &into)
{
    Route r;
    r.mode = Mode::together;
    r.together = [action, into](const QStringList &files) -> std::optional<QString> {
        const QString name = files.size() == 1 ? DropNaming::baseName(files.first())
                             : action == DropAction::imagesToPDF ? L(QStringLiteral("Images"))
                                                                  : L(QStringLiteral("Combined"));
        DropNaming::Output output(name, std::nullopt, QStringLiteral("pdf"), DropNaming::outputFolder(files.first(), into), false);
        return output.keep(PDFs::combine(files, output.path(), Images::pdfPage));
    };
    return r;
}

} // namespace

const DropWork::Family &pictureTools()
{
    using A = DropAction;
    using D = DropWork::Family::Drawing;
    static const DropWork::Family family = DropWork::Family(ChildExecutable::Kind::pictureTools)
        .add(std::chrono::minutes(20), {{A::toAVIF, [](Into into) { return throughPack(into, "avif", Format::avif); }}}, D::none)
        .add(std::chrono::minutes(20), {
            {A::imagesToPDF, [](Into into) { return together(DropAction::imagesToPDF, into); }},
            // PDFs with a picture among them (ChildExecutable::forDrop); PDFs alone are the PDF child's.
            {A::combinePDF, [](Into into) { return together(DropAction::combinePDF, into); }},
        })
        // The PDF's pictures recompressed as JPEG.
        .add(std::chrono::minutes(20), {{A::pdfSmaller, [](Into into) {
            return PictureRoutes::cleaned(into, QStringLiteral("smaller"), PictureRoutes::fixed(QStringLiteral("pdf")), PDFs::smaller);
        }}}, D::none);
    return family;
}

} // namespace DropWorkers
