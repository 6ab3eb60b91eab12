#include "dropchild/workers.h"

#include "convert/formatpack.h"
#include "dropchild/images.h"
#include "dropchild/logging.h"
#include "dropchild/pictureroutes.h"
#include "drop/naming.h"
#include "dropchild/pdfs.h"
#include "backends/pictures/imagemetadata.h"
#include "ring/localization.h"

#include <QFile>
#include <QFileInfo>

// Pictures and PDFs: converted, combined, split and cleaned in process (WebP with Qt's own writer); AVIF
// through a PNG and the converter pack. The light child runs them: nothing here draws a PDF page or sees
// what a picture shows.
namespace DropWorkers {

namespace {

using DropWork::Mode;
using DropWork::Route;
using DropWork::Skip;
using ImageFiles::Format;
using PictureRoutes::Make;
using PictureRoutes::Progress;
using PictureRoutes::fixed;
using PictureRoutes::route;
using PictureRoutes::single;

Skip byType(const char *type)
{
    return {Skip::By::type, {QString::fromLatin1(type)}};
}

Route conversion(const std::optional<QString> &into, const char *type, const char *extension, Format format)
{
    return route(Mode::plain, byType(type), into, single(std::nullopt, fixed(QString::fromLatin1(extension)),
                                                         [format](const QString &file, const QString &output, const Progress &progress) {
                                                             return Images::convert(file, output, format, progress);
                                                         }));
}

// AVIF: the picture as PNG first, then the converter pack; a picture that cannot be read never fetches the
// pack.
Route throughPack(const std::optional<QString> &into, const char *extension, Format format)
{
    const QString ext = QString::fromLatin1(extension);
    return route(Mode::each, {}, into, [ext, format](const QString &file, const QString &folder, const Progress &progress) -> QStringList {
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

// The copy without a place: the metadata rewritten in the file as it is where the format allows (JPEG, PNG,
// TIFF, WebP); a file whose format holds no place it could lose is copied as it is; otherwise (HEIF) the
// picture is encoded again with the rest of its metadata.
bool withoutLocation(const QString &file, const QString &output)
{
    using backends::imagemetadata::Metadata;
    QFile in(file);
    if (!in.open(QIODevice::ReadOnly))
        return false;
    const QByteArray bytes = in.readAll();
    in.close();
    std::optional<Metadata> metadata = Metadata::fromFile(bytes);
    if (metadata && backends::imagemetadata::canEmbed(bytes)) {
        metadata->removeLocation();
        if (const std::optional<QByteArray> clean = metadata->embed(bytes))
            return DropNaming::write(*clean, output);
        return false;
    }
    const std::optional<ImageFiles::Probe> probe = ImageFiles::probe(file);
    if (!probe)
        return false;
    if (!probe->heif)
        return (!metadata || !metadata->hasLocation()) && DropNaming::write(bytes, output);
    std::optional<ImageFiles::Picture> picture = ImageFiles::read(file);
    if (!picture)
        return false;
    picture->metadata.removeLocation();
    picture->metadata.setOrientation(1);
    const std::optional<QByteArray> encoded = ImageFiles::encode(picture->image, probe->avif ? Format::avif : Format::heic, 0.9, &picture->metadata);
    return encoded && DropNaming::write(*encoded, output);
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
        return output.keep(PDFs::combine(files, output.path()));
    };
    return r;
}

std::optional<Route> routeOf(DropAction action, const std::optional<QString> &into)
{
    using A = DropAction;
    switch (action.value()) {
    case A::toJPEG: return conversion(into, "image/jpeg", "jpg", Format::jpeg);
    case A::toPNG: return conversion(into, "image/png", "png", Format::png);
    case A::toHEIC: return conversion(into, "image/heif", "heic", Format::heic);
    case A::toTIFF: return conversion(into, "image/tiff", "tiff", Format::tiff);
    case A::toBMP: return conversion(into, "image/bmp", "bmp", Format::bmp);
    case A::imageToGIF: return conversion(into, "image/gif", "gif", Format::gif);
    case A::toWebP:
        // No file is left alone: a WebP dropped with others is written again like them.
        return route(Mode::plain, {}, into, single(std::nullopt, fixed(QStringLiteral("webp")),
                                                   [](const QString &file, const QString &output, const Progress &progress) {
                                                       return Images::convert(file, output, Format::webp, progress);
                                                   }));
    case A::toAVIF: return throughPack(into, "avif", Format::avif);
    case A::imagesToPDF:
    case A::combinePDF:
        return together(action, into);
    case A::withoutLocation:
        return route(Mode::plain, {}, into,
                     single(QStringLiteral("no location"), [](const QString &file) { return QFileInfo(file).suffix(); },
                            [](const QString &file, const QString &output, const Progress &) { return withoutLocation(file, output); }));
    case A::pdfSplit:
        return PictureRoutes::perPage(into, [](const QString &file, const QString &folder) {
            return PDFs::split(file, DropNaming::baseName(file), folder);
        });
    case A::pdfSmaller:
        return route(Mode::plain, {}, into,
                     single(QStringLiteral("smaller"), fixed(QStringLiteral("pdf")),
                            [](const QString &file, const QString &output, const Progress &) { return PDFs::smaller(file, output); }));
    case A::pdfNoMetadata:
        return route(Mode::plain, {}, into,
                     single(L(QStringLiteral("no metadata")), fixed(QStringLiteral("pdf")),
                            [](const QString &file, const QString &output, const Progress &) { return PDFs::withoutMetadata(file, output); }));
    default:
        return std::nullopt;
    }
}

} // namespace

std::optional<Route> pictures(DropAction action, const std::optional<QString> &into)
{
    std::optional<Route> found = routeOf(action, into);
    // Ample time for a picture: a large HEIC encodes for minutes on a busy machine.
    if (found)
        found->budget = std::chrono::minutes(20);
    return found;
}

} // namespace DropWorkers
