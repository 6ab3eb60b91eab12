#pragma once

#include <QByteArray>
#include <QString>

#include <memory>
#include <optional>

// The metadata of a picture (Exif, XMP and IPTC) read from one file and written into another, over exiv2.
// Every call runs on the caller's thread, never throws and logs one line when it fails.
namespace backends::imagemetadata {

class Metadata final {
public:
    Metadata();
    ~Metadata();
    Metadata(const Metadata &other);
    Metadata &operator=(const Metadata &other);
    Metadata(Metadata &&) noexcept;
    Metadata &operator=(Metadata &&) noexcept;

    // What a file holds; none when the file cannot be read or its format is unknown to exiv2. The bytes
    // form is for a file already in memory.
    static std::optional<Metadata> read(const QString &path);
    static std::optional<Metadata> fromFile(const QByteArray &file);
    // From the blocks a HEIF file carries: the Exif block from its TIFF header on, and the XMP packet.
    static Metadata fromBlocks(const QByteArray &exif, const QByteArray &xmp);

    bool isEmpty() const;
    // The Exif orientation, 1 to 8; 1 when none is recorded.
    int orientation() const;
    // Records the orientation (1: the pixels are upright) in Exif and XMP.
    void setOrientation(int orientation);
    // Forgets the pixel width and height, which a resized or re-encoded picture no longer has.
    void removePixelSize();
    // Whether any place is recorded: GPS coordinates, or the place names of IPTC and XMP.
    bool hasLocation() const;
    // Removes every place: the Exif GPS data, XMP's GPS fields and place names, IPTC's place names.
    void removeLocation();

    // The Exif block from its TIFF header on (empty without Exif), and the XMP packet (empty without XMP).
    QByteArray exifBlock() const;
    QByteArray xmpPacket() const;

    // The encoded file with this metadata in place of its own; none when its format cannot hold metadata
    // (GIF, BMP, HEIF) or the write fails.
    std::optional<QByteArray> embed(const QByteArray &file) const;

    // exiv2's Exif, XMP and IPTC data, known only to the implementation.
    struct Data;

private:
    std::unique_ptr<Data> d;
};

// Whether exiv2 can write metadata into files of this content (JPEG, PNG, TIFF, WebP).
bool canEmbed(const QByteArray &file);

} // namespace backends::imagemetadata
