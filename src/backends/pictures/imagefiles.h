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

// One decode budget for every picture, read whole or scaled, in every format: at most this many pixels
// stored (about 1.2 GB as 32-bit pixels), and at most this much memory held while decoding (the pixels as
// the decoder gives them, a copy made to scale them, and what the decoder keeps meanwhile: a progressive
// JPEG's coefficients, a HEIF picture's planes). A file past either is refused before any pixel is read.
inline constexpr qint64 maxPixels = 300'000'000;
inline constexpr qint64 maxDecodeBytes = 1'500'000'000;
// The most pixels the encoders that hold several copies of the picture take: GIF (its colour planes),
// HEIC and AVIF (the encoder's own frames). Larger pictures are refused rather than run out of memory.
inline constexpr qint64 maxGifPixels = 150'000'000;
inline constexpr qint64 maxHeifEncodePixels = 40'000'000;
// WebP holds at most this many pixels on a side.
inline constexpr int maxWebpSide = 16383;

// Whether the encoder of `format` takes a picture of `size` (either way up); asked before a picture is decoded,
// so that one no encoder takes is refused before it fills memory.
bool encodable(QSize size, Format format);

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
// the picture on white (made in place when `image` holds the only reference to its pixels). None when the
// encoder fails or the picture is larger than the encoder takes.
// `progress` hears the share done, 0 to 1, from the encoders that take long (HEIC and AVIF).
std::optional<QByteArray> encode(QImage image, Format format, double quality,
                                 const backends::imagemetadata::Metadata *metadata = nullptr,
                                 const std::function<void(double)> &progress = {});

// The picture as encode() makes it, written to the file at `path`: streamed into the file by the encoder where
// Qt's encoders write as they go (JPEG, PNG, TIFF, BMP), so that a large picture's bytes are never held in
// memory beside its pixels, which are let go (when `image` holds the only reference) before the metadata go
// into the file. False (logged) when the encoder or a write fails.
bool write(QImage image, Format format, double quality, const backends::imagemetadata::Metadata *metadata,
           const QString &path, const std::function<void(double)> &progress = {});

// The picture turned upright from the Exif orientation (1 to 8).
QImage turned(const QImage &image, int orientation);

} // namespace ImageFiles
