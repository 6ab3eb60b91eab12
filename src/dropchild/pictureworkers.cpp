#include "dropchild/workers.h"

#include "dropchild/images.h"
#include "dropchild/logging.h"
#include "dropchild/pictureroutes.h"
#include "drop/naming.h"
#include "backends/pictures/imagemetadata.h"

#include <QFile>
#include <QFileInfo>

// Pictures: converted and cleaned in process (WebP with Qt's own writer). The pictures' child runs them over
// the picture codecs alone: AVIF and PDFs of pictures are the picture tools' (picturetoolworkers.cpp).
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

} // namespace

const DropWork::Family &pictures()
{
    using A = DropAction;
    using D = DropWork::Family::Drawing;
    // Ample time for a picture: a large HEIC encodes for minutes on a busy machine. Conversions only turn
    // pixels.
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
        {A::withoutLocation, [](Into into) {
            return cleaned(into, QStringLiteral("no location"), [](const QString &file) { return QFileInfo(file).suffix(); }, withoutLocation);
        }},
    }, D::none);
    return family;
}

} // namespace DropWorkers
