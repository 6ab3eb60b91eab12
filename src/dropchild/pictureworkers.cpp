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

// Pictures: converted and cleaned in process (WebP with Qt's own writer), AVIF through a PNG and the converter
// pack, and drawn as the pages of a PDF. The pictures' child runs them: nothing here draws a PDF page or sees
// what a picture shows.
namespace DropWorkers {

namespace {

using ImageFiles::Format;
using PictureRoutes::Make;
using PictureRoutes::cleaned;
using PictureRoutes::fixed;
using PictureRoutes::route;
using PictureRoutes::single;

Route conversion(const std::optional<QString> &into, const char *extension, Format format)
{
    return route(Mode::each, into, single(std::nullopt, fixed(QString::fromLatin1(extension)),
                                           [format](const QString &file, const QString &output, const Progress &progress) {
                                               return Images::convert(file, output, format, progress);
                                           }));
}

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
        return output.keep(PDFs::combine(files, output.path(), Images::pdfPage));
    };
    return r;
}

} // namespace

const DropWork::Family &pictures()
{
    using A = DropAction;
    using D = DropWork::Family::Drawing;
    // Ample time for a picture: a large HEIC encodes for minutes on a busy machine. Conversions only turn
    // pixels; a PDF of pictures is drawn.
    static const DropWork::Family family = DropWork::Family(ChildExecutable::Kind::pictures).add(std::chrono::minutes(20), {
        {A::toJPEG, [](Into into) { return conversion(into, "jpg", Format::jpeg); }},
        {A::toPNG, [](Into into) { return conversion(into, "png", Format::png); }},
        {A::toHEIC, [](Into into) { return conversion(into, "heic", Format::heic); }},
        {A::toTIFF, [](Into into) { return conversion(into, "tiff", Format::tiff); }},
        {A::toBMP, [](Into into) { return conversion(into, "bmp", Format::bmp); }},
        {A::imageToGIF, [](Into into) { return conversion(into, "gif", Format::gif); }},
        {A::toWebP, [](Into into) {
            return route(Mode::each, into, single(std::nullopt, fixed(QStringLiteral("webp")),
                                                   [](const QString &file, const QString &output, const Progress &progress) {
                                                       return Images::convert(file, output, Format::webp, progress);
                                                   }));
        }},
        {A::toAVIF, [](Into into) { return throughPack(into, "avif", Format::avif); }},
        {A::withoutLocation, [](Into into) {
            return cleaned(into, QStringLiteral("no location"), [](const QString &file) { return QFileInfo(file).suffix(); }, withoutLocation);
        }},
    }, D::none).add(std::chrono::minutes(20), {
        {A::imagesToPDF, [](Into into) { return together(DropAction::imagesToPDF, into); }},
        // PDFs with a picture among them (ChildExecutable::forDrop); PDFs alone are the PDF child's.
        {A::combinePDF, [](Into into) { return together(DropAction::combinePDF, into); }},
    });
    return family;
}

} // namespace DropWorkers
