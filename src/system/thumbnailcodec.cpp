#include "system/thumbnailcodec.h"

#include "system/logging.h"

#include <QBuffer>
#include <QImageReader>
#include <QImageWriter>

namespace ThumbnailCodec {

std::optional<QByteArray> jpeg(const QImage &image)
{
    if (image.isNull())
        return std::nullopt;
    QByteArray data;
    QBuffer buffer(&data);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "jpeg");
    writer.setQuality(jpegQuality);
    if (!writer.write(image)) {
        qCWarning(lcSystem) << "thumbnail: JPEG encoding failed:" << writer.errorString();
        return std::nullopt;
    }
    return data;
}

std::optional<QImage> decode(const QByteArray &jpeg)
{
    QBuffer buffer;
    buffer.setData(jpeg);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, "jpeg");
    // The JPEG reader alone: a guess would load every image plugin to ask each.
    reader.setAutoDetectImageFormat(false);
    QImage image = reader.read();
    if (image.isNull())
        return std::nullopt;
    return image;
}

std::optional<QImage> decodeSmall(const QByteArray &jpeg)
{
    QBuffer buffer;
    buffer.setData(jpeg);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, "jpeg");
    reader.setAutoDetectImageFormat(false);
    QSize size = reader.size();
    if (size.isValid() && (size.width() > smallSide || size.height() > smallSide)) {
        size.scale(smallSide, smallSide, Qt::KeepAspectRatio);
        reader.setScaledSize(size);
    }
    QImage image = reader.read();
    if (image.isNull())
        return std::nullopt;
    return image;
}

} // namespace ThumbnailCodec
