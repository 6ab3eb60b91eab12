/*
 * Cuts the subject out of a picture and reads the text in one, leaving the recognition itself to
 * the vision back ends. cutOut() loads the picture upright, multiplies the mask into its alpha,
 * crops to the masked area and writes a PNG; text() only limits the size before handing the
 * picture on.
 */
#include "dropchild/imagevision.h"

#include "backends/pictures/imagefiles.h"
#include "backends/vision/subjectmask.h"
#include "backends/vision/textrecognition.h"
#include "drop/naming.h"
#include "dropchild/images.h"
#include "dropchild/logging.h"

namespace Images {

namespace {

// Cut-outs and recognised text do not need more pixels than this on the longest side; larger photos are
// decoded scaled.
constexpr int cutOutSide = 8192;
constexpr int textSide = 4096;

} // namespace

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
    // Not premultiplied, so the alpha can change while the colours stay as they are, and each
    // pixel can be accessed as one QRgb.
    QImage subject = image->convertToFormat(QImage::Format_ARGB32);
    // The bounds start inside out, so the first masked pixel sets all four; `right` still at -1
    // afterwards means the mask was empty.
    int left = subject.width(), top = subject.height(), right = -1, bottom = -1;
    for (int y = 0; y < subject.height(); ++y) {
        QRgb *row = reinterpret_cast<QRgb *>(subject.scanLine(y));
        // Read as one byte per pixel at the picture's own coordinates, so the mask must be at
        // least as large as the picture.
        const uchar *alpha = mask->constScanLine(y);
        for (int x = 0; x < subject.width(); ++x) {
            // A pixel's own transparency is kept: alpha 200 under mask 128 becomes 100.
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
    // Both edges are inclusive: columns 10 to 19 are 10 wide.
    const QImage cropped = subject.copy(left, top, right - left + 1, bottom - top + 1);
    const std::optional<QByteArray> bytes = ImageFiles::encode(cropped, ImageFiles::Format::png, 1.0);
    return bytes && DropNaming::write(*bytes, destination);
}

QString text(const QImage &image, const std::function<void(double)> &progress)
{
    // 6000 by 3000 becomes 4096 by 2048; smaller pictures are never enlarged.
    if (std::max(image.width(), image.height()) > textSide)
        return backends::textrecognition::text(image.scaled(textSide, textSide, Qt::KeepAspectRatio, Qt::SmoothTransformation),
                                               progress);
    return backends::textrecognition::text(image, progress);
}

} // namespace Images
