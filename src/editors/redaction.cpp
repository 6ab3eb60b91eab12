/*
 * Turns boxes into changed pixels. For each box apply() asks pixels() which whole pixels it covers
 * and strength() how coarse the hiding must be, then paints the result into a copy of the picture.
 * Sizes are divided by pixelsPerOriginal before strength() sees them, and the sigma is multiplied
 * back for the image at hand. Failures come back as an empty optional, and nothing is kept between
 * calls.
 */
#include "editors/redaction.h"

#include "editors/videoedits.h"
#include "editors/logging.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

namespace Redaction {

// A number such as 3 or -1 is turned away here, so it never becomes a Style that the switch in
// apply() has no case for.
std::optional<Style> style(int raw)
{
    switch (raw) {
    case 0: return Style::solid;
    case 1: return Style::blur;
    case 2: return Style::pixelate;
    default: return std::nullopt;
    }
}

Strength strength(double width, double height)
{
    const double longSide = std::max(width, height);
    const double shortSide = std::min(width, height);
    Strength s;
    // The largest of three wins: 200 by 100 gives 24 and 35, so 35; 1000 by 20 gives 120 and 7, so
    // 120; 30 by 10 stays at the floor of 8.
    s.sigma = std::max({8.0, 0.12 * longSide, 0.35 * shortSide});
    // Guards the divisions below; the negated test also catches a long side that is NaN.
    if (!(longSide > 0))
        return {s.sigma, 1, 1};
    // One block for each 24 pixels of the long side, at least three, and the short side in
    // proportion, at least one. 240 by 100 gives 10 by 4; 50 by 20 gives 3 by 1.
    const double blocks = std::max(3.0, std::trunc(longSide / 24));
    s.columns = std::max(1, int(std::trunc(width * blocks / longSide)));
    s.rows = std::max(1, int(std::trunc(height * blocks / longSide)));
    return s;
}

QRect pixels(const geo::Rect &box, QSize picture)
{
    // Must come before the casts below, as converting a NaN or an infinity to int is undefined.
    if (!std::isfinite(box.minX()) || !std::isfinite(box.minY()) || !std::isfinite(box.maxX())
        || !std::isfinite(box.maxY()))
        return {};
    const double left = std::max(0.0, std::floor(box.minX()));
    const double bottom = std::max(0.0, std::floor(box.minY()));
    const double right = std::min(double(picture.width()), std::ceil(box.maxX()));
    const double top = std::min(double(picture.height()), std::ceil(box.maxY()));
    if (right <= left || top <= bottom)
        return {};
    // The y axis flips here: in a picture 100 high, x 10.2 to 20.5 and y 30.7 to 40.1 widen to 10
    // to 21 and 30 to 41, giving an 11 by 11 rectangle at (10, 59).
    return QRect(int(left), picture.height() - int(top), int(right - left), int(top - bottom));
}

std::optional<QImage> apply(const QImage &image, const QList<geo::Rect> &boxes, double pixelsPerOriginal, Style style,
                            const QColor &fill)
{
    if (image.isNull() || !(pixelsPerOriginal > 0) || !std::isfinite(pixelsPerOriginal))
        return std::nullopt;
    // The unredacted picture every blurred and pixelated box samples.
    const bool direct = image.format() == QImage::Format_ARGB32 || image.format() == QImage::Format_RGB32;
    const QImage source = direct ? image : image.convertToFormat(QImage::Format_ARGB32);
    // A buffer of its own, so painting into it leaves the source as it was for the boxes still to
    // come.
    QImage out = source.copy();
    if (source.isNull() || out.isNull()) {
        qCWarning(lcEditors) << "no copy of a picture of" << image.size() << "to redact";
        return std::nullopt;
    }
    const double p = pixelsPerOriginal;
    const QColor colour = fill.isValid() ? fill.toRgb() : QColor(Qt::black);
    QPainter painter(&out);
    // A box's pixels replace the picture's: nothing of what lies under a translucent box shows through.
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    for (const geo::Rect &box : boxes) {
        const QRect r = pixels(box, source.size());
        // A box that misses the picture has nothing to hide and is no failure.
        if (r.isEmpty())
            continue;
        // With p at 0.5, a 100 by 50 rectangle counts as 200 by 100, whose sigma of 35 becomes
        // 17.5 pixels of this image.
        const Strength s = strength(r.width() / p, r.height() / p);
        switch (style) {
        case Style::solid:
            painter.fillRect(r, colour);
            break;
        case Style::blur: {
            const QImage blurred = VideoEdits::blurred(source, r, s.sigma * p);
            // A null result fails this test too; giving up the whole picture keeps this box from
            // going out uncovered.
            if (blurred.size() != r.size()) {
                qCWarning(lcEditors) << "a box of" << r << "cannot be blurred";
                return std::nullopt;
            }
            painter.drawImage(r.topLeft(), blurred);
            break;
        }
        case Style::pixelate: {
            // Averaged down to one pixel a block, then each block drawn flat.
            const QImage small =
                source.copy(r).scaled(s.columns, s.rows, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
            const QImage blocks = small.scaled(r.size(), Qt::IgnoreAspectRatio, Qt::FastTransformation);
            if (small.isNull() || blocks.size() != r.size()) {
                qCWarning(lcEditors) << "a box of" << r << "cannot be pixelated";
                return std::nullopt;
            }
            painter.drawImage(r.topLeft(), blocks);
            break;
        }
        }
    }
    // The painter has to let go of the image before it is handed over.
    painter.end();
    return out;
}

std::optional<QImage> scaled(const QImage &image, QSizeF size)
{
    if (image.isNull() || !std::isfinite(size.width()) || !std::isfinite(size.height()))
        return std::nullopt;
    const int w = int(std::trunc(size.width()));
    const int h = int(std::trunc(size.height()));
    // Tested after truncation, so a side of 0.9 becomes 0 and is refused, while 120.9 becomes 120.
    if (w <= 0 || h <= 0)
        return std::nullopt;
    const QImage result = image.scaled(w, h, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    if (result.isNull())
        return std::nullopt;
    return result;
}

} // namespace Redaction
