/*
 * Compresses pictures either once at a preset's side and quality, or by searching for the best
 * encoding under a byte target. compressed() probes the file, reads its metadata and wraps image()
 * and encode() in two callbacks; fit() drives these for the size and reduce modes without knowing
 * about files. sizes() runs compressed() for many files on Qt's global thread pool and adds up the
 * bytes before and after.
 */
#include "dropchild/imagecompression.h"

#include "dropchild/logging.h"
#include "backends/pictures/imagemetadata.h"
#include "ring/localization.h"

#include <QFileInfo>
#include <QFuture>
#include <QtConcurrent/QtConcurrentRun>

namespace ImageCompression {

namespace {

using backends::imagemetadata::Metadata;

constexpr double lowest = 0.3;
constexpr double highest = 0.92;
constexpr int bisections = 6;
constexpr int mostSides = 8;
constexpr int leastSide = 64;

} // namespace

const QList<Preset> &presets()
{
    static const QList<Preset> list{
        {L(QStringLiteral("High · 2048 px")), Mode::preset(2048, 0.85)},
        {L(QStringLiteral("Medium · 1080 px")), Mode::preset(1080, 0.75)},
        {L(QStringLiteral("Small · 720 px")), Mode::preset(720, 0.65)},
    };
    return list;
}

std::optional<QImage> image(const QString &path, int maxPixels, ImageFiles::Format)
{
    // JPEG is put on white by the encoder itself.
    std::optional<ImageFiles::Picture> picture = ImageFiles::read(path, {maxPixels, true});
    if (!picture)
        return std::nullopt;
    return std::move(picture->image);
}

std::optional<QByteArray> encode(const QImage &picture, double quality, ImageFiles::Format format, const Metadata &properties)
{
    // Works on a copy, since fit() encodes with the same properties many times. The pixels were
    // already turned by image(), so the old orientation would make viewers turn them again, and
    // the old pixel size may not match the scaled picture.
    Metadata kept = properties;
    kept.setOrientation(1);
    kept.removePixelSize();
    kept.removeLocation();
    return ImageFiles::encode(picture, format, quality, &kept);
}

std::optional<QByteArray> fit(const Scaler &scaler, int longest, double target, const Encoder &encoder)
{
    // Fallback for when no side fits: the caller then gets a result larger than the target and has
    // to compare sizes itself if the limit is strict.
    std::optional<QByteArray> smallest;
    const auto remember = [&](const QByteArray &bytes) {
        if (!smallest || bytes.size() < smallest->size())
            smallest = bytes;
    };
    int side = longest;
    for (int sides = 1;; ++sides) {
        const std::optional<QImage> picture = scaler(side);
        if (!picture)
            return std::nullopt;
        // When even the lowest quality is too large at this side, no quality above it fits.
        const std::optional<QByteArray> low = encoder(*picture, lowest);
        if (!low)
            return std::nullopt;
        remember(*low);
        if (low->size() <= target) {
            // The first try is 0.61, then 0.765 if that fitted or 0.455 if not. Six steps narrow
            // the range to about 0.01; 0.92 itself is never tried.
            double lo = lowest, hi = highest;
            std::optional<QByteArray> fitting;
            for (int step = 0; step < bisections; ++step) {
                const double q = (lo + hi) / 2;
                const std::optional<QByteArray> bytes = encoder(*picture, q);
                if (!bytes)
                    return std::nullopt;
                remember(*bytes);
                if (bytes->size() <= target) {
                    fitting = bytes;
                    lo = q;
                } else {
                    hi = q;
                }
            }
            // The lower bound only rises, so the last fitting encoding has the highest quality
            // that fitted. When all six tries were too large, the one at 0.3 is known to fit.
            return fitting ? fitting : low;
        }
        // From 4000 the sides run 4000, 3000, 2250, 1687, 1265, 948, 711 and 533, which is the
        // eighth and last. From 100 only 100 and 75 are tried, as 56 is below the least side.
        const int next = int(side * 0.75);
        if (next < leastSide || sides == mostSides)
            return smallest;
        side = next;
    }
}

std::optional<Sizes> sizes(const QStringList &files, const Mode &mode, ImageFiles::Format format,
                           const std::function<bool()> &stop)
{
    QList<QFuture<std::optional<QByteArray>>> copies;
    for (const QString &file : files)
        copies << QtConcurrent::run([file, mode, format, stop]() -> std::optional<QByteArray> {
            // Asked only before a copy begins: one already running goes on to its end. Pool
            // threads call `stop` at the same time, so it must be safe to call from several
            // threads.
            if (stop())
                return std::nullopt;
            return compressed(file, mode, format);
        });
    Sizes sizes;
    for (qsizetype i = 0; i < files.size(); ++i) {
        // A copy not started yet is taken over by this thread: no wait on a pool that is full.
        const std::optional<QByteArray> copy = copies[i].result();
        sizes.read += double(std::max<qint64>(0, QFileInfo(files[i]).size()));
        if (copy)
            sizes.made += double(copy->size());
    }
    // Once stopped, skipped copies would count as read but not as made, so the sums are dropped.
    if (stop())
        return std::nullopt;
    return sizes;
}

std::optional<QByteArray> compressed(const QString &path, const Mode &mode, ImageFiles::Format format)
{
    const std::optional<ImageFiles::Probe> probe = ImageFiles::probe(path);
    if (!probe)
        return std::nullopt;
    const int longest = std::max(probe->size.width(), probe->size.height());
    if (longest < 1)
        return std::nullopt;
    const Metadata properties = Metadata::read(path).value_or(Metadata());
    const Scaler scaler = [&](int side) { return image(path, side, format); };
    const Encoder encoder = [&](const QImage &picture, double quality) { return encode(picture, quality, format, properties); };
    switch (mode.kind) {
    case Mode::Kind::size:
        return fit(scaler, longest, mode.bytes, encoder);
    case Mode::Kind::reduce:
        // Taking 0.6 off a file of 5,000,000 bytes gives a target of 2,000,000.
        return fit(scaler, longest, (1 - mode.by) * double(QFileInfo(path).size()), encoder);
    case Mode::Kind::preset: {
        // Never enlarges: a picture of 900 pixels under a limit of 1080 stays at 900.
        const std::optional<QImage> picture = image(path, std::min(longest, mode.maxPixels), format);
        if (!picture)
            return std::nullopt;
        return encode(*picture, mode.quality, format, properties);
    }
    }
    return std::nullopt;
}

} // namespace ImageCompression
