#include "dropchild/images.h"

#include "dropchild/logging.h"
#include "platform/pendingoutput.h"

#include <QBuffer>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>

namespace Images {

namespace {

bool keepsOrientationTag(ImageFiles::Format format)
{
    return format == ImageFiles::Format::jpeg || format == ImageFiles::Format::tiff;
}

} // namespace

std::optional<QByteArray> pdfPage(const QString &path)
{
    const std::optional<QImage> image = upright(path);
    if (!image)
        return std::nullopt;
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    {
        QPdfWriter writer(&buffer);
        writer.setResolution(72);
        writer.setPageMargins(QMarginsF(0, 0, 0, 0));
        if (!writer.setPageSize(QPageSize(QSizeF(image->size()), QPageSize::Point, QString(), QPageSize::ExactMatch)))
            return std::nullopt;
        QPainter painter;
        if (!painter.begin(&writer))
            return std::nullopt;
        painter.drawImage(QRect(QPoint(0, 0), image->size()), *image);
        painter.end();
    }
    return bytes;
}

bool convert(const QString &source, const QString &destination, ImageFiles::Format format,
             const std::function<void(double)> &progress)
{
    const auto report = [&](double fraction) {
        if (progress)
            progress(fraction);
    };
    // A picture the encoder would refuse is refused before it is decoded.
    if (const std::optional<ImageFiles::Probe> probe = ImageFiles::probe(source); probe && !ImageFiles::encodable(probe->size, format)) {
        qCWarning(lcDropChild) << "a picture of" << probe->size << "is too large for the format asked:" << source;
        return false;
    }
    const bool upright = !keepsOrientationTag(format);
    std::optional<ImageFiles::Picture> picture = ImageFiles::read(source, {0, upright});
    if (!picture)
        return false;
    // Reading is the small part; the encoder tells the rest.
    report(0.1);
    // Pixels that stand upright already (turned here, or a HEIF picture turned by its boxes) are recorded so.
    if (picture->orientation == 1 && picture->metadata.orientation() != 1)
        picture->metadata.setOrientation(1);
    const double quality = format == ImageFiles::Format::png ? 1.0 : 0.9;
    // Handed over, so that the encoder may change the pixels in place and let them go before the metadata are
    // written, rather than hold a large picture twice; written beside the destination and put in place whole.
    PendingOutput pending(destination);
    if (!pending.isValid()
        || !ImageFiles::write(std::move(picture->image), format, quality, &picture->metadata, pending.path(),
                              [&](double p) { report(0.1 + 0.85 * p); })
        || !pending.commit())
        return false;
    report(1);
    return true;
}

std::optional<QImage> upright(const QString &path, int maxSide)
{
    std::optional<ImageFiles::Picture> picture = ImageFiles::read(path, {maxSide, true});
    if (!picture)
        return std::nullopt;
    return std::move(picture->image);
}

} // namespace Images
