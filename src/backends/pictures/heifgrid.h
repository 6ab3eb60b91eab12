#pragma once

#include <QByteArray>
#include <QList>
#include <QSize>

#include <optional>

// A HEIF picture stored as a grid of tiles, each coded on its own, as cameras store their photos: the tiles
// are coded side by side, and the work can tell how far it is, tile by tile. The tiles come out of
// whole HEIF files that the encoder wrote for each of them; this takes their coded data and properties out,
// and puts the file of the grid together (the grid item primary, the tiles hidden behind it, the Exif and
// XMP blocks describing the grid).
namespace backends::heif::grid {

// One coded tile out of a HEIF file of its own.
struct Tile {
    QByteArray type;              // the item type: "hvc1" or "av01"
    QByteArray data;              // the coded picture
    QList<QByteArray> properties; // the primary item's property boxes but its size ("ispe"), whole, in order
    QList<bool> essential;        // for each property
};

// The primary picture of a HEIF file whose items lie in the file itself; none when the file is not one.
std::optional<Tile> primary(const QByteArray &file);

// The file of a grid of `columns` × `rows` tiles of `tileSize` pixels (row by row), shown cut to `output`;
// with the Exif block (from its TIFF header on) and the XMP packet when they are not empty. None when the
// tiles are not all of one type or the grid is too large to be written.
std::optional<QByteArray> file(const QList<Tile> &tiles, int columns, int rows, QSize tileSize, QSize output,
                               const QByteArray &exif, const QByteArray &xmp);

} // namespace backends::heif::grid
