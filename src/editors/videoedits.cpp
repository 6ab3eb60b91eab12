/*
 * Does the work behind the video editors: it turns crop and redaction choices into compositions,
 * writes stills, plans the bitrate of a smaller copy and runs an export. cropping and redacting
 * probe the film for its displayed size and return a function that edits one frame at a time,
 * holding its own copies of what it needs. exportComposition hands such a composition to the film
 * engine. Both it and frames write to a pending file and commit it only after the writing
 * succeeded.
 */
#include "editors/videoedits.h"

#include "backends/media/films.h"
#include "editors/logging.h"
#include "platform/pendingoutput.h"
#include "ring/imageblur.h"
#include "ring/localization.h"

#include <QImageWriter>
#include <QPainter>

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

namespace VideoEdits {

namespace {

// A rectangle of the picture as shown (y up) in image pixels (y down) of a picture `height` high.
QRect imageRect(const QRectF &shown, int height)
{
    // Rounds outwards, so partly covered pixels count. In a picture 100 high, y from 10 to 30
    // becomes rows 70 to 89; the ones are taken off because QRect's corners are inclusive.
    const int left = int(std::floor(shown.left()));
    const int bottom = int(std::floor(shown.top()));
    const int right = int(std::ceil(shown.right()));
    const int top = int(std::ceil(shown.bottom()));
    return QRect(QPoint(left, height - top), QPoint(right - 1, height - bottom - 1));
}

// One pass of a running average of `radius` over a line of `count` values `stride` apart, edges extended.
void boxLine(const float *in, float *out, int count, int stride, int radius)
{
    // The sum slides along the line, so the cost per value does not grow with the radius. Radius 1
    // over 3, 6, 9 gives 4, 6, 8. The output must not be the input, as values behind the current
    // one are still read.
    const float scale = 1.0f / float(2 * radius + 1);
    auto at = [&](int i) { return in[std::clamp(i, 0, count - 1) * stride]; };
    float sum = 0;
    for (int i = -radius; i <= radius; ++i)
        sum += at(i);
    for (int i = 0; i < count; ++i) {
        out[i * stride] = sum * scale;
        sum += at(i + radius + 1) - at(i - radius);
    }
}

} // namespace

std::optional<Style> style(int raw)
{
    if (raw == 0)
        return Style::solid;
    if (raw == 1)
        return Style::blur;
    return std::nullopt;
}

std::optional<QSize> displaySize(const QString &path)
{
    const std::optional<MediaProbe::Info> info = Films::engine().probe(path);
    if (!info || !info->hasVideo())
        return std::nullopt;
    return info->videos.first().displaySize();
}

// A rectangle of 101.5 by 75.9 at 10.7, 20.2 becomes 100 by 74 at 10, 20. With whole edges, the
// outward rounding in imageRect adds nothing, so the cropped size stays even.
QRectF even(const QRectF &rect)
{
    const QRectF r = rect.normalized();
    return QRectF(std::floor(r.left()), std::floor(r.top()), std::max(2.0, std::floor(r.width() * 0.5) * 2),
                  std::max(2.0, std::floor(r.height() * 0.5) * 2));
}

QImage blurred(const QImage &image, const QRect &box, double sigma)
{
    if (image.isNull() || box.isEmpty() || !(sigma > 0) || !std::isfinite(sigma))
        return {};
    // Pixels of either 32-bit layout read alike (RGB32's alpha is opaque); others are converted once.
    const bool direct = image.format() == QImage::Format_ARGB32 || image.format() == QImage::Format_RGB32;
    const QImage source = direct ? image : image.convertToFormat(QImage::Format_ARGB32);
    // A wide blur is worked at a reduced scale: blocks of k × k pixels averaged, blurred by what is left of
    // sigma, and sampled back bilinearly; the averaging and the sampling add about k²/4 to the variance.
    const int k = std::max(1, int(sigma / 4));
    // Sigma 20 gives blocks of 5 and sqrt(400 - 6.25) / 5, about 3.97 blocks, left to blur. Below
    // sigma 8 the blocks are single pixels and nothing is subtracted.
    const double reduced = std::sqrt(std::max(1.0, sigma * sigma - (k > 1 ? k * k / 4.0 : 0.0))) / k;
    const std::array<int, 3> radii = ImageBlur::boxRadii(reduced);
    // Only the box and the reach of the blur around it (in blocks) are worked on.
    const int reach = radii[0] + radii[1] + radii[2] + 2;
    // After the three passes a block depends on others up to the sum of the radii away; the two
    // extra leave room for the bilinear neighbour. The area may hang over the image, where the
    // edge pixels are repeated.
    const QRect area = box.adjusted(-reach * k, -reach * k, reach * k, reach * k);
    const int width = (area.width() + k - 1) / k;
    const int height = (area.height() + k - 1) / k;
    std::vector<int> columns(size_t(width) * size_t(k));
    for (size_t i = 0; i < columns.size(); ++i)
        columns[i] = std::clamp(area.left() + int(i), 0, source.width() - 1);
    std::vector<float> channels[4];
    for (auto &channel : channels)
        channel.resize(size_t(width) * size_t(height));
    // The k rows of a block row summed per column in whole numbers, then the columns of each block.
    std::vector<quint32> sums(columns.size() * 4);
    const float share = 1.0f / float(k * k);
    for (int y = 0; y < height; ++y) {
        std::fill(sums.begin(), sums.end(), 0u);
        for (int j = 0; j < k; ++j) {
            const int sy = std::clamp(area.top() + y * k + j, 0, source.height() - 1);
            const QRgb *line = reinterpret_cast<const QRgb *>(source.constScanLine(sy));
            quint32 *sum = sums.data();
            for (const int column : columns) {
                const QRgb pixel = line[column];
                sum[0] += quint32(qRed(pixel));
                sum[1] += quint32(qGreen(pixel));
                sum[2] += quint32(qBlue(pixel));
                sum[3] += quint32(qAlpha(pixel));
                sum += 4;
            }
        }
        const size_t row = size_t(y) * size_t(width);
        for (int x = 0; x < width; ++x) {
            quint32 block[4] = {0, 0, 0, 0};
            const quint32 *sum = sums.data() + size_t(x) * size_t(k) * 4;
            for (int i = 0; i < k; ++i, sum += 4)
                for (int c = 0; c < 4; ++c)
                    block[c] += sum[c];
            for (int c = 0; c < 4; ++c)
                channels[c][row + size_t(x)] = float(block[c]) * share;
        }
    }
    std::vector<float> scratch(channels[0].size());
    for (auto &channel : channels) {
        // Each radius goes across into scratch and then down into channel, so the result is in
        // channel whichever radii are skipped.
        for (const int radius : radii) {
            if (radius <= 0)
                continue;
            for (int y = 0; y < height; ++y)
                boxLine(channel.data() + size_t(y) * size_t(width), scratch.data() + size_t(y) * size_t(width), width, 1,
                        radius);
            for (int x = 0; x < width; ++x)
                boxLine(scratch.data() + x, channel.data() + x, height, width, radius);
        }
    }
    // Each pixel of the box from the four blocks around its centre.
    QImage result(box.size(), QImage::Format_ARGB32);
    if (result.isNull())
        return {};
    // Blocks are sampled from their centres. With k 5, offset 7 is the middle of block 1 and gives
    // u = 1, while offset 9 gives 1.4: blocks 1 and 2, with weight 0.4 on the second.
    const auto axis = [k](int offset, int count, int &low, int &high, float &t) {
        const double u = std::clamp((offset + 0.5) / k - 0.5, 0.0, double(count - 1));
        low = int(std::floor(u));
        high = std::min(low + 1, count - 1);
        t = float(u - low);
    };
    std::vector<int> lows(size_t(box.width())), highs(size_t(box.width()));
    std::vector<float> ts(size_t(box.width()));
    for (int x = 0; x < box.width(); ++x)
        axis(box.left() - area.left() + x, width, lows[size_t(x)], highs[size_t(x)], ts[size_t(x)]);
    for (int y = 0; y < box.height(); ++y) {
        int y0 = 0, y1 = 0;
        float ty = 0;
        axis(box.top() - area.top() + y, height, y0, y1, ty);
        QRgb *line = reinterpret_cast<QRgb *>(result.scanLine(y));
        for (int x = 0; x < box.width(); ++x) {
            const size_t x0 = size_t(lows[size_t(x)]), x1 = size_t(highs[size_t(x)]);
            const float tx = ts[size_t(x)];
            auto value = [&](int c) {
                const std::vector<float> &v = channels[c];
                const float top = v[size_t(y0) * size_t(width) + x0] * (1 - tx) + v[size_t(y0) * size_t(width) + x1] * tx;
                const float bottom = v[size_t(y1) * size_t(width) + x0] * (1 - tx) + v[size_t(y1) * size_t(width) + x1] * tx;
                return std::clamp(int(top * (1 - ty) + bottom * ty + 0.5f), 0, 255);
            };
            line[x] = qRgba(value(0), value(1), value(2), value(3));
        }
    }
    return result;
}

std::optional<Transcode::Composition> cropping(const QString &path, const QRectF &rect)
{
    const std::optional<QSize> shown = displaySize(path);
    if (!shown) {
        qCWarning(lcEditors) << "nothing to crop in" << path;
        return std::nullopt;
    }
    const QRectF r = even(rect);
    // Worked out once for the whole film, so the frames must arrive at the displayed size.
    const QRect area = imageRect(r, shown->height());
    Transcode::Composition composition;
    composition.size = area.size();
    composition.frame = [area](const QImage &frame, double) { return frame.copy(area); };
    return composition;
}

std::optional<Transcode::Composition> redacting(const QString &path, const QList<Redaction> &redactions, Style style,
                                                const QColor &fill)
{
    const std::optional<QSize> shown = displaySize(path);
    if (!shown) {
        qCWarning(lcEditors) << "nothing to redact in" << path;
        return std::nullopt;
    }
    const int height = shown->height();
    Transcode::Composition composition;
    composition.size = *shown;
    composition.frame = [redactions, style, fill, height](const QImage &frame, double seconds) {
        // A QImage shares its pixels until written to: a frame without an active redaction is
        // passed on uncopied, and painting on out leaves frame as it was for the blurs.
        QImage out = frame;
        QPainter painter;
        for (const Redaction &redaction : redactions) {
            // The end is exclusive: a range of 2 to 5 seconds covers a frame at 2 but not one at
            // 5, so ranges that meet do not overlap.
            if (!(redaction.start <= seconds && seconds < redaction.end))
                continue;
            const QRect box = imageRect(redaction.rect, height);
            if (box.isEmpty())
                continue;
            if (!painter.isActive())
                painter.begin(&out);
            if (style == Style::blur) {
                // The blur grows with the box: 200 by 100 gives 35 from the shorter side, 400 by
                // 50 gives 48 from the longer, and small boxes get at least 8.
                const double sigma = std::max({8.0, 0.12 * std::max(box.width(), box.height()),
                                               0.35 * std::min(box.width(), box.height())});
                // Each box blurs the untouched frame, not the boxes drawn before it.
                painter.drawImage(box.topLeft(), blurred(frame, box, sigma));
            } else {
                painter.fillRect(box, fill);
            }
        }
        return out;
    };
    return composition;
}

QStringList frames(const QString &path, QList<double> times,
                   const std::function<QString(const QString &suffix)> &destination, const Media::Progress &progress)
{
    // Sorted, the seeks run forward through the film and the files are returned in time order. The
    // list is a copy, so the caller's order is kept.
    std::sort(times.begin(), times.end());
    QStringList written;
    if (times.isEmpty())
        return written;
    const std::unique_ptr<Films::Frames> reader = Films::engine().frames(path);
    for (int i = 0; i < times.size(); ++i) {
        const double time = times[i];
        const std::optional<Films::Frames::Frame> frame = reader->isValid() ? reader->seek(time) : std::nullopt;
        if (!frame)
            continue;
        const QString file = destination(L(QStringLiteral("at %@"), stamp(time)));
        PendingOutput pending(file);
        QImageWriter writer(pending.path(), "png");
        // The order matters: the commit runs only after the picture was written, and the file is
        // listed only once the commit succeeded.
        if (pending.isValid() && writer.write(frame->image) && pending.commit())
            written << file;
        else
            qCWarning(lcEditors) << "cannot write the still" << file << writer.errorString();
        if (progress)
            progress(double(i + 1) / double(times.size()));
    }
    return written;
}

QString stamp(double seconds)
{
    // 12.34 gives 12.3s and 75.5 gives 1m15.5s; a negative or NaN time counts as 0.
    const double x = seconds > 0 ? seconds : 0;
    if (x < 60)
        return QString::asprintf("%.1fs", x);
    return QString::asprintf("%dm%04.1fs", int(x) / 60, std::fmod(x, 60));
}

Plan plan(const Compression &choice, double bytes, double seconds, double shortSide)
{
    const double s = std::max(0.1, seconds);
    auto sideFor = [](double bitrate) { return bitrate < 700'000 ? 480.0 : bitrate < 1'600'000 ? 720.0 : 1080.0; };
    Plan result;
    switch (choice.kind) {
    case Compression::Kind::preset:
        result.shortSide = std::min(shortSide, choice.value);
        // A short side of 720 gives 720 × 720 × 16 / 9 × 30 × 0.07 = 1,935,360, which lies inside
        // the limits.
        result.bitrate = std::clamp(result.shortSide * result.shortSide * 16 / 9 * 30 * 0.07, 600'000.0, 8'000'000.0);
        break;
    case Compression::Kind::size:
        // The target in bytes becomes bits per second, less the sound's share, with a floor
        // however small the target. The side then follows from the bitrate and does not exceed the
        // source's.
        result.bitrate = std::max(150'000.0, choice.value * 8 / s * 0.97 - audioBitrate);
        result.shortSide = std::min(shortSide, sideFor(result.bitrate));
        break;
    case Compression::Kind::reduce:
        // Here the value is the share to take off: 0.25 of 100 MB aims at 75 MB.
        result.bitrate = std::max(150'000.0, bytes * (1 - choice.value) * 8 / s * 0.97 - audioBitrate);
        result.shortSide = std::min(shortSide, sideFor(result.bitrate));
        break;
    }
    // Reverses the sums above, so a target size comes back as its own estimate unless the floor
    // took effect.
    result.estimate = s * (audioBitrate + result.bitrate) * 0.125 / 0.97;
    return result;
}

// Returns true only once the finished file is committed; a transcode that ends in anything but
// done leaves the pending output uncommitted. The local plan is Transcode's, not the Plan made
// above.
bool exportComposition(const QString &source, const QString &destination, const Transcode::Composition &composition,
                       const Media::Progress &progress, const Media::Stop &stop)
{
    Transcode::Plan plan;
    plan.composition = composition;
    plan.metadata = false;
    plan.audioBitrate = 192000;
    PendingOutput pending(destination);
    if (!pending.isValid())
        return false;
    if (Films::engine().transcode(source, pending.path(), plan, progress, stop) != Transcode::Result::done)
        return false;
    return pending.commit();
}

} // namespace VideoEdits
