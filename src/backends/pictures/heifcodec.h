#pragma once

#include <QByteArray>
#include <QImage>
#include <QSize>
#include <QString>

#include <functional>
#include <optional>

// HEIF pictures (HEIC and AVIF) read and written over libheif. Every call runs on the caller's thread,
// blocks, never throws and logs one line when it fails.
namespace backends::heif {

// Whether the file's first bytes (at least 12) are those of a HEIF file that libheif reads.
bool isHeif(const QByteArray &head);
// Whether those bytes are an AVIF file's (a HEIF file of AV1 pictures).
bool isAvif(const QByteArray &head);

struct Picture {
    QImage image;   // RGB888, or RGBA8888 with an alpha channel; upright (the file's own turns applied)
    QByteArray exif; // the Exif block from its TIFF header on; empty without one
    QByteArray xmp;  // the XMP packet; empty without one
};

// The primary picture's size as stored (before its turns); none when it cannot be read.
std::optional<QSize> size(const QString &path);
// The primary picture, decoded whole; none for a file that is not HEIF, is damaged, is larger than
// `maxPixels`, or whose decoding would hold more than `maxBytes` (the decoder's planes and the pixels).
std::optional<Picture> read(const QString &path, qint64 maxPixels, qint64 maxBytes);

enum class Codec { hevc, av1 };
// The picture encoded at `quality` (0 to 100) with the metadata blocks given, as a whole file; none when
// the encoder is missing or fails. A picture larger than one tile of 512 pixels is coded tile by tile into a
// grid (as cameras store their photos), the tiles on several threads at once, one with an alpha plane in one
// piece. `progress` hears the share done, 0 to 1, as tiles are done, on the caller's thread.
std::optional<QByteArray> write(const QImage &image, Codec codec, int quality, const QByteArray &exif,
                                const QByteArray &xmp, const std::function<void(double)> &progress = {});

// The calls above as one table, which ImageFiles reaches through a weak reference: a process whose
// executable leaves the codec out (CMake's ONDREL_WITHOUT_HEIF, the pictures' light drop child) maps no
// libheif, and reads and writes no HEIF picture.
struct Linked {
    bool (*isHeif)(const QByteArray &head);
    bool (*isAvif)(const QByteArray &head);
    std::optional<QSize> (*size)(const QString &path);
    std::optional<Picture> (*read)(const QString &path, qint64 maxPixels, qint64 maxBytes);
    std::optional<QByteArray> (*write)(const QImage &image, Codec codec, int quality, const QByteArray &exif,
                                       const QByteArray &xmp, const std::function<void(double)> &progress);
};
extern const Linked linked;

} // namespace backends::heif
