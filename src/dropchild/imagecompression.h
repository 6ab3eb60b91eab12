#pragma once

#include "backends/pictures/imagefiles.h"

#include <QByteArray>
#include <QImage>
#include <QList>
#include <QString>

#include <functional>
#include <optional>

// Compressing one picture under a preset, a byte size or a reduction; used by the compression window, which
// saves what compressed() gives. Synchronous; failures give none.
namespace ImageCompression {

struct Mode {
    enum class Kind { preset, size, reduce };
    Kind kind = Kind::preset;
    int maxPixels = 0;    // preset: the longest side at most
    double quality = 0;   // preset: the lossy quality, 0 to 1
    double bytes = 0;     // size: the most bytes
    double by = 0;        // reduce: the share of the file's size to take off

    static Mode preset(int maxPixels, double quality) { return {Kind::preset, maxPixels, quality, 0, 0}; }
    static Mode size(double bytes) { return {Kind::size, 0, 0, bytes, 0}; }
    static Mode reduce(double by) { return {Kind::reduce, 0, 0, 0, by}; }
    friend bool operator==(const Mode &, const Mode &) = default;
};

struct Preset {
    QString title;
    Mode mode;
};
// "High · 2048 px", "Medium · 1080 px", "Small · 720 px".
const QList<Preset> &presets();

// The picture at `path` encoded in `format` as the mode says; none when it cannot be read or encoded. The
// pixels come out upright with an orientation of 1; the metadata is kept but for the place where the photo
// was taken.
std::optional<QByteArray> compressed(const QString &path, const Mode &mode, ImageFiles::Format format);

// What compressing `files` gives, for an estimate: their bytes and the bytes of their copies (a file that cannot
// be compressed counts in the first only). The files are compressed side by side; none once `stop` says so.
struct Sizes {
    double read = 0;
    double made = 0;
};
std::optional<Sizes> sizes(const QStringList &files, const Mode &mode, ImageFiles::Format format,
                           const std::function<bool()> &stop);

// The picture upright, at most `maxPixels` on its longest side; on white for JPEG.
std::optional<QImage> image(const QString &path, int maxPixels, ImageFiles::Format format);
// The picture encoded at `quality` with `properties`, recorded upright, without pixel size or place.
std::optional<QByteArray> encode(const QImage &image, double quality, ImageFiles::Format format,
                                 const backends::imagemetadata::Metadata &properties);

// The picture at a longest side; none when it cannot be made.
using Scaler = std::function<std::optional<QImage>(int side)>;
// The picture encoded at a quality; none when the encoder fails.
using Encoder = std::function<std::optional<QByteArray>(const QImage &image, double quality)>;
// Searches the longest side (from `longest`, then three quarters of it each time, eight sides at most and
// none below 64) and the quality (bisected six times between 0.3 and 0.92) for the best encoding within
// `target` bytes. A side whose lowest quality does not fit is given up at once. None when a picture or an
// encoding fails; the smallest encoding made, over the target, when none fits.
std::optional<QByteArray> fit(const Scaler &scaler, int longest, double target, const Encoder &encoder);

} // namespace ImageCompression
