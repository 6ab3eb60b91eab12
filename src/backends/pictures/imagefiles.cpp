#include "backends/pictures/imagefiles.h"

#include "backends/pictures/logging.h"
#include "backends/pictures/gifencoder.h"
#include "backends/pictures/heifcodec.h"

#include <QBuffer>
#include <QColorSpace>
#include <QFile>
#include <QImageReader>
#include <QImageWriter>
#include <QPainter>
#include <QTransform>

#include <cmath>

namespace ImageFiles {

namespace {

using backends::imagemetadata::Metadata;

QByteArray head(const QString &path, qint64 bytes)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.read(bytes) : QByteArray();
}

// A JPEG file ends with its end-of-image marker, possibly followed by a maker's trailer; a file cut short
// has none near its end. Qt's decoder would fill the missing rows with grey and call it a picture.
bool jpegIsWhole(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const qint64 tail = std::min<qint64>(file.size(), 4096);
    file.seek(file.size() - tail);
    return file.read(tail).contains(QByteArrayLiteral("\xFF\xD9"));
}

void allowLargePictures()
{
    static const bool done = [] {
        // Enough for the largest picture decoded whole, as 32-bit pixels.
        QImageReader::setAllocationLimit(int(maxPixels * 4 / (1024 * 1024)) + 1);
        return true;
    }();
    Q_UNUSED(done);
}

QImage onWhite(const QImage &image)
{
    if (!image.hasAlphaChannel())
        return image;
    QImage out(image.size(), QImage::Format_RGB32);
    out.setColorSpace(image.colorSpace());
    out.fill(Qt::white);
    QPainter painter(&out);
    painter.drawImage(0, 0, image);
    painter.end();
    return out;
}

std::optional<QByteArray> qtEncode(const QImage &image, const char *format, int quality)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, format);
    writer.setQuality(quality);
    if (!writer.write(image)) {
        qCWarning(lcPictures) << "the picture cannot be encoded as" << format << ":" << writer.errorString();
        return std::nullopt;
    }
    return bytes;
}

QSize fitted(const QSize &size, int maxSide)
{
    if (maxSide <= 0 || std::max(size.width(), size.height()) <= maxSide)
        return size;
    return size.scaled(maxSide, maxSide, Qt::KeepAspectRatio).expandedTo(QSize(1, 1));
}

} // namespace

std::optional<Probe> probe(const QString &path)
{
    const QByteArray start = head(path, 64);
    if (backends::heif::isHeif(start)) {
        const std::optional<QSize> size = backends::heif::size(path);
        if (!size)
            return std::nullopt;
        return Probe{*size, true, backends::heif::isAvif(start)};
    }
    QImageReader reader(path);
    reader.setAutoTransform(false);
    const QSize size = reader.size();
    if (!reader.canRead() || !size.isValid() || size.isEmpty())
        return std::nullopt;
    return Probe{size, false, false};
}

std::optional<Picture> read(const QString &path, const ReadOptions &options)
{
    allowLargePictures();
    Picture picture;
    if (backends::heif::isHeif(head(path, 64))) {
        std::optional<backends::heif::Picture> heif = backends::heif::read(path, maxPixels);
        if (!heif)
            return std::nullopt;
        picture.metadata = Metadata::fromBlocks(heif->exif, heif->xmp);
        const QSize size = fitted(heif->image.size(), options.maxSide);
        picture.image = size == heif->image.size() ? std::move(heif->image)
                                                   : heif->image.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        return picture;
    }
    QImageReader reader(path);
    reader.setAutoTransform(false);
    const QSize size = reader.size();
    if (!reader.canRead() || !size.isValid() || size.isEmpty()) {
        qCWarning(lcPictures) << "not a picture that can be read:" << path;
        return std::nullopt;
    }
    const bool jpeg = reader.format() == "jpeg";
    const bool scaledDecode = jpeg && options.maxSide > 0;
    if (!scaledDecode && qint64(size.width()) * size.height() > maxPixels) {
        qCWarning(lcPictures) << "a picture of" << size << "is too large to decode:" << path;
        return std::nullopt;
    }
    if (jpeg && !jpegIsWhole(path)) {
        qCWarning(lcPictures) << "a JPEG file cut short:" << path;
        return std::nullopt;
    }
    const QSize target = fitted(size, options.maxSide);
    if (target != size)
        reader.setScaledSize(target);
    QImage image = reader.read();
    if (image.isNull()) {
        qCWarning(lcPictures) << "the picture cannot be decoded:" << path << reader.errorString();
        return std::nullopt;
    }
    if (std::optional<Metadata> metadata = Metadata::read(path))
        picture.metadata = std::move(*metadata);
    picture.orientation = picture.metadata.orientation();
    if (options.upright && picture.orientation != 1) {
        image = turned(image, picture.orientation);
        picture.orientation = 1;
    }
    picture.image = std::move(image);
    return picture;
}

std::optional<QByteArray> encode(const QImage &image, Format format, double quality, const Metadata *metadata,
                                 const std::function<void(double)> &progress)
{
    if (image.isNull())
        return std::nullopt;
    const int percent = int(std::lround(std::clamp(quality, 0.0, 1.0) * 100));
    std::optional<QByteArray> bytes;
    switch (format) {
    case Format::jpeg: bytes = qtEncode(onWhite(image), "jpeg", percent); break;
    case Format::png: bytes = qtEncode(image, "png", -1); break;
    case Format::tiff: bytes = qtEncode(image, "tiff", -1); break;
    case Format::bmp: bytes = qtEncode(onWhite(image), "bmp", -1); break;
    case Format::webp: bytes = qtEncode(image, "webp", percent); break;
    case Format::gif: return backends::gifencoder::encode(image);
    case Format::heic:
    case Format::avif:
        return backends::heif::write(image, format == Format::heic ? backends::heif::Codec::hevc : backends::heif::Codec::av1,
                                     percent, metadata ? metadata->exifBlock() : QByteArray(),
                                     metadata ? metadata->xmpPacket() : QByteArray(), progress);
    }
    if (!bytes || !metadata || metadata->isEmpty())
        return bytes;
    // A picture whose metadata cannot be written is still the picture.
    if (std::optional<QByteArray> with = metadata->embed(*bytes))
        return with;
    return bytes;
}

QImage turned(const QImage &image, int orientation)
{
    switch (orientation) {
    case 2: return image.mirrored(true, false);
    case 3: return image.transformed(QTransform().rotate(180));
    case 4: return image.mirrored(false, true);
    case 5: return image.mirrored(true, false).transformed(QTransform().rotate(270));
    case 6: return image.transformed(QTransform().rotate(90));
    case 7: return image.mirrored(true, false).transformed(QTransform().rotate(90));
    case 8: return image.transformed(QTransform().rotate(270));
    default: return image;
    }
}

} // namespace ImageFiles
