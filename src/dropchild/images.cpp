#include "dropchild/images.h"

#include "dropchild/logging.h"
#include "drop/naming.h"
#include "platform/pendingoutput.h"
#include "backends/vision/subjectmask.h"
#include "backends/vision/textrecognition.h"

namespace Images {

namespace {

// Cut-outs and recognised text do not need more pixels than this on the longest side; larger photos are
// decoded scaled.
constexpr int cutOutSide = 8192;
constexpr int textSide = 4096;

bool keepsOrientationTag(ImageFiles::Format format)
{
    return format == ImageFiles::Format::jpeg || format == ImageFiles::Format::tiff;
}

} // namespace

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

bool cutOut(const QString &source, const QString &destination, const std::function<void(double)> &progress)
{
    const std::optional<QImage> image = upright(source, cutOutSide);
    if (!image)
        return false;
    const std::optional<QImage> mask = backends::subjectmask::mask(*image, progress);
    if (!mask) {
        qCWarning(lcDropChild) << "no subject to cut out in" << source;
        return false;
    }
    QImage subject = image->convertToFormat(QImage::Format_ARGB32);
    int left = subject.width(), top = subject.height(), right = -1, bottom = -1;
    for (int y = 0; y < subject.height(); ++y) {
        QRgb *row = reinterpret_cast<QRgb *>(subject.scanLine(y));
        const uchar *alpha = mask->constScanLine(y);
        for (int x = 0; x < subject.width(); ++x) {
            row[x] = qRgba(qRed(row[x]), qGreen(row[x]), qBlue(row[x]), qAlpha(row[x]) * alpha[x] / 255);
            if (alpha[x]) {
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
        }
    }
    if (right < 0)
        return false;
    const QImage cropped = subject.copy(left, top, right - left + 1, bottom - top + 1);
    const std::optional<QByteArray> bytes = ImageFiles::encode(cropped, ImageFiles::Format::png, 1.0);
    return bytes && DropNaming::write(*bytes, destination);
}

QString text(const QImage &image, const std::function<void(double)> &progress)
{
    if (std::max(image.width(), image.height()) > textSide)
        return backends::textrecognition::text(image.scaled(textSide, textSide, Qt::KeepAspectRatio, Qt::SmoothTransformation),
                                               progress);
    return backends::textrecognition::text(image, progress);
}

} // namespace Images
