#pragma once

#include "backends/pictures/imagemetadata.h"

#include <QByteArray>
#include <QImage>
#include <QSize>
#include <QString>

#include <functional>
#include <optional>

// Pictures read and written in every format the drop actions know: JPEG, PNG, TIFF, BMP, GIF and WebP
// through Qt's image plugins, HEIC and AVIF through libheif, GIF written by giflib; their Exif, XMP and IPTC
// metadata through exiv2. Synchronous, on the caller's thread; failures give none.
namespace ImageFiles {

enum class Format { jpeg, png, heic, tiff, bmp, gif, webp, avif };

// The most pixels a picture may have to be decoded whole (about 1.2 GB as 32-bit pixels). A file that
// claims more is refused before any pixel is read; scaled reading of JPEG files is not limited by it.
inline constexpr qint64 maxPixels = 300'000'000;

struct Probe {
    QSize size;       // as stored, before any turn
    bool heif = false; // HEIC or AVIF, read by libheif
    bool avif = false; // AVIF
};
// The size of the file's first picture, read from its header; none when it is no picture we can read.
std::optional<Probe> probe(const QString &path);

struct ReadOptions {
    // The longest side of the picture returned; 0 for its own size. JPEG files are decoded at the nearest
    // larger reduction the decoder offers, never whole.
    int maxSide = 0;
    // Whether the orientation recorded in the file is applied to the pixels. HEIF pictures are always
    // turned by their own boxes.
    bool upright = false;
};

struct Picture {
    QImage image;
    backends::imagemetadata::Metadata metadata;
    // The orientation still to be applied to the pixels for them to stand upright (1: they do).
    int orientation = 1;
};
// The first picture of the file; none when it cannot be read or is too large.
std::optional<Picture> read(const QString &path, const ReadOptions &options = {});

// The picture encoded in `format` at `quality` (0 to 1; PNG, TIFF, BMP and GIF are lossless and ignore it),
// with `metadata` where the format holds it (JPEG, PNG, TIFF, WebP, HEIC). Formats without transparency get
// the picture on white. None when the encoder fails.
// `progress` hears the share done, 0 to 1, from the encoders that take long (HEIC and AVIF).
std::optional<QByteArray> encode(const QImage &image, Format format, double quality,
                                 const backends::imagemetadata::Metadata *metadata = nullptr,
                                 const std::function<void(double)> &progress = {});

// The picture turned upright from the Exif orientation (1 to 8).
QImage turned(const QImage &image, int orientation);

} // namespace ImageFiles
