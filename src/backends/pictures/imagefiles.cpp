#include "backends/pictures/imagefiles.h"

#include "backends/gif/gifwriter.h"
#include "backends/pictures/logging.h"
#include "backends/pictures/heifcodec.h"

#include <QBuffer>
#include <QColorSpace>
#include <QFile>
#include <QImageReader>
#include <QImageWriter>
#include <QPainter>
#include <QTransform>

#include <cmath>

// Weak: an executable built without the HEIF codec (heifcodec.h) leaves it null.
namespace backends::heif {
extern const Linked linked __attribute__((weak));
}

namespace ImageFiles {

namespace {

// The HEIF codec when this executable holds it; none in one built without it.
const backends::heif::Linked *heifCodec()
{
    return &backends::heif::linked;
}

bool isHeif(const QByteArray &head)
{
    const backends::heif::Linked *codec = heifCodec();
    return codec && codec->isHeif(head);
}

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

// The picture over white. In place when `image` holds the only reference to its pixels, so that a large
// picture is never held twice.
QImage onWhite(QImage image)
{
    if (!image.hasAlphaChannel())
        return image;
    image.convertTo(QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < image.height(); ++y) {
        QRgb *row = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            // Premultiplied: white shows through by the share the pixel leaves transparent.
            const int rest = 255 - qAlpha(row[x]);
            row[x] = qRgb(qRed(row[x]) + rest, qGreen(row[x]) + rest, qBlue(row[x]) + rest);
        }
    }
    image.convertTo(QImage::Format_RGB32);
    return image;
}

quint16 bigEndian16(const uchar *bytes)
{
    return quint16((bytes[0] << 8) | bytes[1]);
}

// What libjpeg holds beyond the output while decoding a JPEG file: every DCT coefficient of the picture (two
// bytes each) when the file has several scans (progressive, or sequential in separate scans), which it
// decodes in full before the first row comes out whatever the output's size; nothing otherwise. None when
// the file's frame header cannot be read.
std::optional<qint64> jpegCoefficientBytes(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    // The frame header follows the application segments (Exif, XMP, ICC), each at most 64 KB.
    const QByteArray bytes = file.read(1 << 20);
    const auto *b = reinterpret_cast<const uchar *>(bytes.constData());
    qsizetype at = 2;
    if (bytes.size() < 4 || b[0] != 0xFF || b[1] != 0xD8)
        return std::nullopt;
    while (at + 4 <= bytes.size()) {
        if (b[at] != 0xFF)
            return std::nullopt;
        const uchar marker = b[at + 1];
        if (marker == 0xFF) {
            ++at; // fill byte
            continue;
        }
        const qsizetype length = bigEndian16(b + at + 2);
        const bool frame = marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
        if (!frame) {
            at += 2 + length;
            continue;
        }
        if (at + 2 + length > bytes.size() || length < 8)
            return std::nullopt;
        const uchar *header = b + at + 4;
        const qint64 height = bigEndian16(header + 1), width = bigEndian16(header + 3);
        const int components = header[5];
        if (length < 8 + 3 * components || components <= 0)
            return std::nullopt;
        const bool progressive = marker == 0xC2 || marker == 0xC6 || marker == 0xCA || marker == 0xCE;
        bool multiScan = progressive;
        if (!multiScan) {
            // Sequential files may still come in several scans: count their start-of-scan markers (the
            // coded data escapes every 0xFF byte, so a marker cannot be mistaken).
            int scans = 0;
            bool afterFF = false;
            file.seek(0);
            while (!file.atEnd() && scans < 2) {
                const QByteArray chunk = file.read(1 << 20);
                for (const char c : chunk) {
                    if (afterFF && uchar(c) == 0xDA)
                        ++scans;
                    afterFF = uchar(c) == 0xFF;
                }
            }
            multiScan = scans > 1;
        }
        if (!multiScan)
            return 0;
        int hMax = 1, vMax = 1;
        for (int c = 0; c < components; ++c) {
            hMax = std::max(hMax, header[7 + 3 * c] >> 4);
            vMax = std::max(vMax, header[7 + 3 * c] & 15);
        }
        qint64 total = 0;
        for (int c = 0; c < components; ++c) {
            const int h = std::max(1, header[7 + 3 * c] >> 4), v = std::max(1, header[7 + 3 * c] & 15);
            const qint64 columns = (width * h + 8 * hMax - 1) / (8 * hMax);
            const qint64 rows = (height * v + 8 * vMax - 1) / (8 * vMax);
            total += columns * rows * 64 * 2;
        }
        return total;
    }
    return std::nullopt;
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
    if (isHeif(start)) {
        const std::optional<QSize> size = heifCodec()->size(path);
        if (!size)
            return std::nullopt;
        return Probe{*size, true, heifCodec()->isAvif(start)};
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
    if (isHeif(head(path, 64))) {
        std::optional<backends::heif::Picture> heif = heifCodec()->read(path, maxPixels, maxDecodeBytes);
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
    const qint64 pixels = qint64(size.width()) * size.height();
    if (pixels > maxPixels) {
        qCWarning(lcPictures) << "a picture of" << size << "is too large to decode:" << path;
        return std::nullopt;
    }
    const bool jpeg = reader.format() == "jpeg";
    const QSize target = fitted(size, options.maxSide);
    // What the decoding holds at its peak: the output's pixels; for JPEG the coefficients of a file in several
    // scans (libjpeg scales while it decodes); for the other formats the whole picture too when it is read
    // smaller (Qt decodes it whole, then scales).
    qint64 cost = qint64(target.width()) * target.height() * 4;
    if (jpeg) {
        const std::optional<qint64> coefficients = jpegCoefficientBytes(path);
        if (!coefficients) {
            qCWarning(lcPictures) << "a JPEG file without a readable frame header:" << path;
            return std::nullopt;
        }
        cost += *coefficients;
    } else if (target != size) {
        cost += pixels * 4;
    }
    if (cost > maxDecodeBytes) {
        qCWarning(lcPictures) << "decoding a picture of" << size << "would take" << cost / (1 << 20) << "MB:" << path;
        return std::nullopt;
    }
    if (jpeg && !jpegIsWhole(path)) {
        qCWarning(lcPictures) << "a JPEG file cut short:" << path;
        return std::nullopt;
    }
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

bool encodable(QSize size, Format format)
{
    const qint64 pixels = qint64(size.width()) * size.height();
    switch (format) {
    case Format::gif: return pixels <= maxGifPixels && std::max(size.width(), size.height()) <= 65535;
    case Format::heic:
    case Format::avif: return pixels <= maxHeifEncodePixels;
    case Format::webp: return pixels <= maxPixels && std::max(size.width(), size.height()) <= maxWebpSide;
    case Format::jpeg: return pixels <= maxPixels && std::max(size.width(), size.height()) <= 65535;
    case Format::png:
    case Format::tiff:
    case Format::bmp: return pixels <= maxPixels;
    }
    return false;
}

std::optional<QByteArray> encode(QImage image, Format format, double quality, const Metadata *metadata,
                                 const std::function<void(double)> &progress)
{
    if (image.isNull())
        return std::nullopt;
    if (!encodable(image.size(), format)) {
        qCWarning(lcPictures) << "a picture of" << image.size() << "is too large for this format's encoder";
        return std::nullopt;
    }
    const int percent = int(std::lround(std::clamp(quality, 0.0, 1.0) * 100));
    std::optional<QByteArray> bytes;
    switch (format) {
    case Format::jpeg: bytes = qtEncode(onWhite(std::move(image)), "jpeg", percent); break;
    case Format::png: bytes = qtEncode(image, "png", -1); break;
    case Format::tiff: bytes = qtEncode(image, "tiff", -1); break;
    case Format::bmp: bytes = qtEncode(onWhite(std::move(image)), "bmp", -1); break;
    case Format::webp: bytes = qtEncode(image, "webp", percent); break;
    case Format::gif: return GifWriter::still(image);
    case Format::heic:
    case Format::avif:
        if (!heifCodec()) {
            qCWarning(lcPictures) << "this executable holds no HEIF encoder";
            return std::nullopt;
        }
        return heifCodec()->write(image, format == Format::heic ? backends::heif::Codec::hevc : backends::heif::Codec::av1,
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

bool write(QImage image, Format format, double quality, const Metadata *metadata, const QString &path,
           const std::function<void(double)> &progress)
{
    const char *streamed = format == Format::jpeg ? "jpeg" : format == Format::png ? "png" : format == Format::tiff ? "tiff"
                           : format == Format::bmp ? "bmp" : nullptr;
    QFile file(path);
    if (!streamed || image.isNull() || !encodable(image.size(), format)) {
        const std::optional<QByteArray> bytes = encode(std::move(image), format, quality, metadata, progress);
        const bool written = bytes && file.open(QIODevice::WriteOnly) && file.write(*bytes) == bytes->size() && file.flush();
        if (bytes && !written)
            qCWarning(lcPictures) << "cannot write" << path << ":" << file.errorString();
        return written;
    }
    if (format == Format::jpeg || format == Format::bmp)
        image = onWhite(std::move(image));
    const int percent = format == Format::jpeg ? int(std::lround(std::clamp(quality, 0.0, 1.0) * 100)) : -1;
    {
        QImageWriter writer(&file, streamed);
        writer.setQuality(percent);
        // The last bytes leave the file's buffer on flush: a full disk shows there.
        if (!file.open(QIODevice::WriteOnly) || !writer.write(image) || !file.flush()) {
            qCWarning(lcPictures) << "cannot write" << path << "as" << streamed << ":"
                                  << (writer.error() != QImageWriter::UnknownError ? writer.errorString() : file.errorString());
            return false;
        }
    }
    file.close();
    image = QImage();
    if (!metadata || metadata->isEmpty() || format == Format::bmp)
        return true;
    // A picture whose metadata cannot be written is still the picture.
    if (!file.open(QIODevice::ReadOnly))
        return true;
    const std::optional<QByteArray> with = metadata->embed(file.readAll());
    file.close();
    if (!with)
        return true;
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(*with) != with->size() || !file.flush()) {
        qCWarning(lcPictures) << "cannot write" << path << ":" << file.errorString();
        return false;
    }
    return true;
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
