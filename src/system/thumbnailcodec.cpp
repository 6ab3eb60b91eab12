#include "system/thumbnailcodec.h"

#include "system/logging.h"

#include <QBuffer>
#include <QImageIOPlugin>
#include <QImageReader>
#include <QImageWriter>
#include <QPluginLoader>

#include <memory>

namespace ThumbnailCodec {

namespace {

// Qt's writer asks the image plugins one after the other whether they write JPEG, loading each (TIFF, WebP …
// with their codecs) until it meets the JPEG plugin; this loads that one alone, by its name. None when it is
// not installed.
QImageIOPlugin *jpegPlugin()
{
    static QImageIOPlugin *const plugin = [] {
        QPluginLoader loader(QStringLiteral("imageformats/qjpeg"));
        auto *found = qobject_cast<QImageIOPlugin *>(loader.instance());
        if (!found)
            qCWarning(lcSystem) << "thumbnail: JPEG plugin not loaded alone:" << loader.errorString();
        return found;
    }();
    return plugin;
}

} // namespace

std::optional<QByteArray> jpeg(const QImage &image)
{
    if (image.isNull())
        return std::nullopt;
    QByteArray data;
    QBuffer buffer(&data);
    buffer.open(QIODevice::WriteOnly);
    if (QImageIOPlugin *plugin = jpegPlugin()) {
        std::unique_ptr<QImageIOHandler> handler(plugin->create(&buffer, "jpeg"));
        handler->setOption(QImageIOHandler::Quality, jpegQuality);
        if (!handler->write(image)) {
            qCWarning(lcSystem) << "thumbnail: JPEG encoding failed";
            return std::nullopt;
        }
        return data;
    }
    QImageWriter writer(&buffer, "jpeg");
    writer.setQuality(jpegQuality);
    if (!writer.write(image)) {
        qCWarning(lcSystem) << "thumbnail: JPEG encoding failed:" << writer.errorString();
        return std::nullopt;
    }
    return data;
}

namespace {

// The picture read by the JPEG reader alone (a guess would load every image plugin to ask each), scaled as it is
// decoded to at most `largestSide` on its longest side when that is given.
std::optional<QImage> read(const QByteArray &jpeg, std::optional<int> largestSide)
{
    QBuffer buffer;
    buffer.setData(jpeg);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, "jpeg");
    reader.setAutoDetectImageFormat(false);
    if (largestSide) {
        QSize size = reader.size();
        if (size.isValid() && (size.width() > *largestSide || size.height() > *largestSide)) {
            size.scale(*largestSide, *largestSide, Qt::KeepAspectRatio);
            reader.setScaledSize(size);
        }
    }
    QImage image = reader.read();
    if (image.isNull())
        return std::nullopt;
    return image;
}

} // namespace

std::optional<QImage> decode(const QByteArray &jpeg)
{
    return read(jpeg, std::nullopt);
}

std::optional<QImage> decodeSmall(const QByteArray &jpeg)
{
    return read(jpeg, smallSide);
}

} // namespace ThumbnailCodec
