/*
 * Takes one coded picture out of a HEIF file and builds a new HEIF file that shows many such
 * pictures as a single grid. Reading walks the nested boxes by offset, follows the primary item's
 * id through the type, location and property tables, and gathers the results in a Tile. Writing
 * goes the other way: it numbers the items, shares equal property boxes, and lays out ftyp, meta
 * and mdat in that order. Both directions depend on the same big-endian box layout, and malformed
 * or unsupported input ends in an empty optional.
 */
#include "backends/pictures/heifgrid.h"

#include "backends/pictures/logging.h"

#include <QHash>

#include <limits>

namespace backends::heif::grid {

namespace {

// ---- reading the boxes of a file

struct Box {
    // The four-character code. The positions below are offsets into the whole file, so a Box stays
    // meaningful without holding a copy of its content.
    QByteArray type;
    qsizetype start = 0;   // where its header starts
    qsizetype content = 0; // where its content starts
    qsizetype end = 0;     // where it ends
};

// The boxes between `from` and `end`; none when one of them does not fit.
std::optional<QList<Box>> boxes(const QByteArray &bytes, qsizetype from, qsizetype end)
{
    // Fewer than eight bytes left over at the end cannot hold a header and are ignored, so an
    // empty range gives an empty list, not a failure.
    QList<Box> found;
    const auto *b = reinterpret_cast<const uchar *>(bytes.constData());
    qsizetype at = from;
    while (at + 8 <= end) {
        quint64 size = (quint64(b[at]) << 24) | (quint64(b[at + 1]) << 16) | (quint64(b[at + 2]) << 8) | quint64(b[at + 3]);
        qsizetype header = 8;
        // A size of 1 means that the real size follows the type as 64 bits, which makes the header
        // 16 bytes long; a size of 0 means that the box runs to the end of the range.
        if (size == 1) {
            if (at + 16 > end)
                return std::nullopt;
            size = 0;
            for (int i = 0; i < 8; ++i)
                size = (size << 8) | b[at + 8 + i];
            header = 16;
        } else if (size == 0) {
            size = quint64(end - at);
        }
        // A size below its own header would keep the walk from moving on properly. Comparing with
        // the bytes left, instead of adding to `at`, cannot overflow, and it makes the narrowing
        // to qsizetype below lossless.
        if (size < quint64(header) || size > quint64(end - at))
            return std::nullopt;
        found << Box{bytes.mid(at + 4, 4), at, at + header, at + qsizetype(size)};
        at += qsizetype(size);
    }
    return found;
}

std::optional<Box> child(const QList<Box> &list, const char *type)
{
    // Looks at this level only and takes the first match; boxes nested deeper need their own call
    // to boxes().
    for (const Box &box : list)
        if (box.type == type)
            return box;
    return std::nullopt;
}

// Reads numbers out of one box's content; any read past its end makes it fail for good.
class Reader {
public:
    // The bytes are held by reference, so they must outlive the reader.
    Reader(const QByteArray &bytes, qsizetype at, qsizetype end) : m_bytes(bytes), m_at(at), m_end(end) {}
    quint64 number(int size)
    {
        // A size of 0 is valid: it yields 0 without moving, which the location table relies on for
        // fields it declares absent. A failed read does not move either, but the flag stays set,
        // so callers can run a series of reads and check once.
        if (size < 0 || size > 8 || m_at + size > m_end) {
            m_failed = true;
            return 0;
        }
        quint64 value = 0;
        for (int i = 0; i < size; ++i)
            value = (value << 8) | uchar(m_bytes[m_at + i]);
        m_at += size;
        return value;
    }
    QByteArray bytes(int size)
    {
        if (m_at + size > m_end) {
            m_failed = true;
            return {};
        }
        m_at += size;
        return m_bytes.mid(m_at - size, size);
    }
    qsizetype at() const { return m_at; }
    bool failed() const { return m_failed; }

private:
    const QByteArray &m_bytes;
    qsizetype m_at;
    qsizetype m_end;
    bool m_failed = false;
};

// ---- writing boxes

// `value` big-endian in `size` bytes (zeros in front of its eight).
void put(QByteArray &out, quint64 value, int size)
{
    // Shifting a 64-bit value by 64 or more is undefined, hence the explicit zeros for the leading
    // bytes. A value wider than `size` loses its high bytes, so callers check ranges first.
    for (int i = size - 1; i >= 0; --i)
        out.append(i >= 8 ? '\0' : char((value >> (8 * i)) & 0xff));
}

QByteArray box(const char *type, const QByteArray &content)
{
    QByteArray out;
    // The size counts its own four bytes and the four of the type: a content of 12 bytes gives a
    // box of 20.
    put(out, quint64(content.size()) + 8, 4);
    out.append(type, 4);
    out.append(content);
    return out;
}

QByteArray fullBox(const char *type, int version, quint32 flags, const QByteArray &content)
{
    // A full box starts its content with one version byte and three bytes of flags.
    QByteArray head;
    put(head, quint64(version), 1);
    put(head, flags, 3);
    return box(type, head + content);
}

QByteArray ispe(QSize size)
{
    QByteArray content;
    put(content, quint64(size.width()), 4);
    put(content, quint64(size.height()), 4);
    return fullBox("ispe", 0, 0, content);
}

QByteArray infe(int id, const char *type, bool hidden, const QByteArray &contentType = {})
{
    // Version 2 of the entry: a 16-bit id, a protection index of 0 (not protected), the type, then
    // an empty name that is just its terminator. Flag 1 marks the item as hidden.
    QByteArray content;
    put(content, quint64(id), 2);
    put(content, 0, 2);
    content.append(type, 4);
    content.append('\0');
    if (!contentType.isEmpty())
        content.append(contentType).append('\0');
    return fullBox("infe", 2, hidden ? 1 : 0, content);
}

QByteArray reference(const char *type, int from, const QList<int> &to)
{
    // The order of `to` is kept in the file; for a grid it decides which tile goes where.
    QByteArray content;
    put(content, quint64(from), 2);
    put(content, quint64(to.size()), 2);
    for (int id : to)
        put(content, quint64(id), 2);
    return box(type, content);
}

} // namespace

std::optional<Tile> primary(const QByteArray &file)
{
    const std::optional<QList<Box>> top = boxes(file, 0, file.size());
    const std::optional<Box> meta = top ? child(*top, "meta") : std::nullopt;
    if (!meta)
        return std::nullopt;
    // meta is a full box: its children start after the four bytes of version and flags.
    const std::optional<QList<Box>> parts = boxes(file, meta->content + 4, meta->end);
    if (!parts)
        return std::nullopt;
    const std::optional<Box> pitm = child(*parts, "pitm"), iinf = child(*parts, "iinf"), iloc = child(*parts, "iloc"),
                             iprp = child(*parts, "iprp");
    if (!pitm || !iinf || !iloc || !iprp)
        return std::nullopt;
    Tile tile;

    Reader p(file, pitm->content, pitm->end);
    const int pitmVersion = int(p.number(1));
    p.number(3);
    const quint64 id = p.number(pitmVersion == 0 ? 2 : 4);

    Reader i(file, iinf->content, iinf->end);
    const int iinfVersion = int(i.number(1));
    i.number(3);
    // The count is read only to step over it; the entries are boxes and are walked as such up to
    // the end of iinf.
    i.number(iinfVersion == 0 ? 2 : 4);
    const std::optional<QList<Box>> entries = i.failed() ? std::nullopt : boxes(file, i.at(), iinf->end);
    if (!entries)
        return std::nullopt;
    for (const Box &entry : *entries) {
        Reader e(file, entry.content, entry.end);
        const int version = int(e.number(1));
        e.number(3);
        // Entries before version 2 have another layout, without an item type.
        if (entry.type != "infe" || version < 2)
            continue;
        const quint64 item = e.number(version == 2 ? 2 : 4);
        e.number(2);
        const QByteArray type = e.bytes(4);
        if (!e.failed() && item == id)
            tile.type = type;
    }

    Reader l(file, iloc->content, iloc->end);
    const int version = int(l.number(1));
    l.number(3);
    const int sizes = int(l.number(1)), more = int(l.number(1));
    // Each byte packs two field widths: 0x44 means offsets and lengths of four bytes each. The low
    // half of the second byte is an index width only in versions 1 and 2.
    const int offsetSize = sizes >> 4, lengthSize = sizes & 15, baseSize = more >> 4;
    const int indexSize = version == 1 || version == 2 ? more & 15 : 0;
    const quint64 count = l.number(version < 2 ? 2 : 4);
    // Entries have no length of their own, so those of other items must be read field by field
    // too, to reach the next one. The check for failure ends the loop early when a damaged file
    // claims a huge count.
    for (quint64 n = 0; n < count && !l.failed(); ++n) {
        const quint64 item = l.number(version < 2 ? 2 : 4);
        const quint64 method = version == 1 || version == 2 ? l.number(2) & 15 : 0;
        l.number(2);
        const quint64 base = l.number(baseSize);
        const quint64 extents = l.number(2);
        for (quint64 x = 0; x < extents && !l.failed(); ++x) {
            l.number(indexSize);
            const quint64 offset = l.number(offsetSize), length = l.number(lengthSize);
            if (item != id)
                continue;
            const quint64 from = base + offset;
            // A length of 0 stands for the rest of the file; the std::min keeps the subtraction
            // from wrapping when the offset lies past the end.
            const quint64 size = length == 0 ? quint64(file.size()) - std::min(from, quint64(file.size())) : length;
            // Only method 0 counts offsets from the start of the file; with others the same
            // numbers would point elsewhere.
            if (method != 0 || from > quint64(file.size()) || size > quint64(file.size()) - from)
                return std::nullopt;
            // An item may be split into several extents; its data is their concatenation in table
            // order.
            tile.data.append(file.mid(qsizetype(from), qsizetype(size)));
        }
    }
    if (l.failed() || tile.data.isEmpty() || tile.type.isEmpty())
        return std::nullopt;

    const std::optional<QList<Box>> properties = boxes(file, iprp->content, iprp->end);
    const std::optional<Box> ipco = properties ? child(*properties, "ipco") : std::nullopt;
    const std::optional<Box> ipma = properties ? child(*properties, "ipma") : std::nullopt;
    const std::optional<QList<Box>> listed = ipco ? boxes(file, ipco->content, ipco->end) : std::nullopt;
    if (!listed || !ipma)
        return std::nullopt;
    Reader a(file, ipma->content, ipma->end);
    const int ipmaVersion = int(a.number(1));
    const quint64 flags = a.number(3);
    const quint64 items = a.number(4);
    for (quint64 n = 0; n < items && !a.failed(); ++n) {
        const quint64 item = a.number(ipmaVersion < 1 ? 2 : 4);
        const quint64 associations = a.number(1);
        for (quint64 x = 0; x < associations && !a.failed(); ++x) {
            const bool wide = flags & 1;
            const quint64 value = a.number(wide ? 2 : 1);
            // The top bit says whether the property is essential, the rest is a position in ipco
            // counted from 1. In the narrow form 0x83 is the third property, essential; index 0
            // means no property.
            const quint64 index = value & (wide ? 0x7fff : 0x7f);
            if (item != id || index == 0 || index > quint64(listed->size()))
                continue;
            const Box &property = (*listed)[qsizetype(index - 1)];
            // Left out because file() gives each tile a size box of its own from `tileSize`.
            if (property.type == "ispe")
                continue;
            // Copied with its header, so that it can go into another ipco unchanged. Both lists
            // grow together and must stay parallel.
            tile.properties << file.mid(property.start, property.end - property.start);
            tile.essential << bool(value & (wide ? 0x8000 : 0x80));
        }
    }
    if (a.failed() || tile.properties.isEmpty())
        return std::nullopt;
    return tile;
}

std::optional<QByteArray> file(const QList<Tile> &tiles, int columns, int rows, QSize tileSize, QSize output,
                               const QByteArray &exif, const QByteArray &xmp)
{
    // The grid stores rows and columns less one in a byte each, hence the limit of 256.
    if (tiles.isEmpty() || columns < 1 || rows < 1 || columns > 256 || rows > 256 || tiles.size() != qsizetype(columns) * rows)
        return std::nullopt;
    const QByteArray type = tiles.first().type;
    for (const Tile &tile : tiles)
        if (tile.type != type)
            return std::nullopt;
    const bool av1 = type == "av01";
    const int count = int(tiles.size());
    // Tiles take the ids from 1 up, then come the grid, Exif and XMP: with 12 tiles these are 13,
    // 14 and 15. The highest must fit the 16-bit ids written below, even when there is no
    // metadata.
    const int gridId = count + 1, exifId = count + 2, xmpId = count + 3;
    if (xmpId > std::numeric_limits<quint16>::max())
        return std::nullopt;

    // The data of every item, in the order it lies in the media box.
    QList<std::pair<int, QByteArray>> data;
    for (int i = 0; i < count; ++i)
        data << std::pair{i + 1, tiles[i].data};
    // The grid's own data: version, flags (1 for 32-bit sizes), rows and columns less one, then
    // the output size. Three rows of four tiles shown as 2000 × 1500 give 00 00 02 03 07 D0 05 DC.
    QByteArray grid;
    const bool wide = output.width() > 0xffff || output.height() > 0xffff;
    put(grid, 0, 1);
    put(grid, wide ? 1 : 0, 1);
    put(grid, quint64(rows - 1), 1);
    put(grid, quint64(columns - 1), 1);
    put(grid, quint64(output.width()), wide ? 4 : 2);
    put(grid, quint64(output.height()), wide ? 4 : 2);
    data << std::pair{gridId, grid};
    if (!exif.isEmpty()) {
        QByteArray block;
        put(block, 0, 4); // the TIFF header follows at once
        data << std::pair{exifId, block + exif};
    }
    if (!xmp.isEmpty())
        data << std::pair{xmpId, xmp};

    // The properties, each box once; the grid shares the tiles' colour description.
    QList<QByteArray> ipco;
    // Returns the property's position counted from 1, adding the box only when no equal one is
    // there. Four tiles with the same hvcC and colr, for example, lead to 1 for the tile size, 2
    // and 3 for those two, and 4 for an output of another size.
    const auto index = [&ipco](const QByteArray &property) {
        qsizetype at = ipco.indexOf(property);
        if (at < 0) {
            ipco << property;
            at = ipco.size() - 1;
        }
        return int(at + 1);
    };
    QList<std::pair<int, QList<std::pair<int, bool>>>> associations;
    const int tileSpe = index(ispe(tileSize));
    for (int i = 0; i < count; ++i) {
        QList<std::pair<int, bool>> list;
        for (qsizetype p = 0; p < tiles[i].properties.size(); ++p)
            list << std::pair{index(tiles[i].properties[p]), tiles[i].essential.value(p)};
        list << std::pair{tileSpe, false};
        associations << std::pair{i + 1, list};
    }
    QList<std::pair<int, bool>> gridList{{index(ispe(output)), false}};
    for (qsizetype p = 0; p < tiles.first().properties.size(); ++p) {
        const QByteArray &property = tiles.first().properties[p];
        const QByteArray kind = property.mid(4, 4);
        // The decoder configuration belongs to coded items; the grid is assembled from its tiles
        // and has no coded data itself.
        if (kind != "hvcC" && kind != "av1C")
            gridList << std::pair{index(property), tiles.first().essential.value(p)};
    }
    associations << std::pair{gridId, gridList};
    // Known only once every property has been added. A narrow association has seven bits for the
    // index, so a 128th property switches the whole table to two bytes.
    const bool wideIndex = ipco.size() > 127;

    // Builds the whole meta box for media data starting at `mediaStart`. It changes none of what
    // it captures, so it can be called twice with the same result apart from the offsets.
    const auto meta = [&](quint64 mediaStart) {
        QByteArray hdlr;
        put(hdlr, 0, 4);
        hdlr.append("pict", 4);
        put(hdlr, 0, 12);
        hdlr.append('\0');
        QByteArray pitm;
        put(pitm, quint64(gridId), 2);
        QByteArray iloc;
        put(iloc, 0x44, 1); // offsets and lengths of four bytes
        put(iloc, 0, 1);    // no base offsets
        put(iloc, quint64(data.size()), 2);
        // Offsets advance in the order of `data`, so the media box must be filled in that same
        // order, with nothing in between.
        quint64 at = mediaStart;
        for (const auto &[id, bytes] : data) {
            put(iloc, quint64(id), 2);
            // Data reference 0 means this same file; the 1 after it is the number of extents, as
            // each item lies in one piece.
            put(iloc, 0, 2);
            put(iloc, 1, 2);
            put(iloc, at, 4);
            put(iloc, quint64(bytes.size()), 4);
            at += quint64(bytes.size());
        }
        QByteArray iinf;
        put(iinf, quint64(data.size()), 2);
        for (int i = 0; i < count; ++i)
            iinf += infe(i + 1, type.constData(), true);
        iinf += infe(gridId, "grid", false);
        if (!exif.isEmpty())
            iinf += infe(exifId, "Exif", false);
        if (!xmp.isEmpty())
            iinf += infe(xmpId, "mime", false, QByteArrayLiteral("application/rdf+xml"));
        QList<int> ids;
        for (int i = 0; i < count; ++i)
            ids << i + 1;
        // Tiles are placed row by row in the order of these references, which is the order of
        // `tiles`.
        QByteArray iref = reference("dimg", gridId, ids);
        // The metadata items point at the grid, the picture they describe, and not at single
        // tiles.
        if (!exif.isEmpty())
            iref += reference("cdsc", exifId, {gridId});
        if (!xmp.isEmpty())
            iref += reference("cdsc", xmpId, {gridId});
        QByteArray ipma;
        put(ipma, quint64(associations.size()), 4);
        for (const auto &[id, list] : associations) {
            put(ipma, quint64(id), 2);
            put(ipma, quint64(list.size()), 1);
            for (const auto &[property, essential] : list)
                put(ipma, quint64(property) | (essential ? (wideIndex ? 0x8000 : 0x80) : 0), wideIndex ? 2 : 1);
        }
        const QByteArray iprp = box("iprp", box("ipco", ipco.join()) + fullBox("ipma", 0, wideIndex ? 1 : 0, ipma));
        return fullBox("meta", 0, 0,
                       fullBox("hdlr", 0, 0, hdlr) + fullBox("pitm", 0, 0, pitm) + fullBox("iloc", 0, 0, iloc)
                           + fullBox("iinf", 0, 0, iinf) + fullBox("iref", 0, 0, iref) + iprp);
    };

    // The main brand, a minor version of 0, then the compatible brands, by which readers recognise
    // the file.
    QByteArray ftyp(av1 ? "avif" : "heic", 4);
    put(ftyp, 0, 4);
    ftyp.append(av1 ? QByteArrayLiteral("mif1miafavif") : QByteArrayLiteral("mif1heic"));
    const QByteArray head = box("ftyp", ftyp);
    qsizetype media = 0;
    for (const auto &item : data)
        media += item.second.size();
    // The meta box is as long whatever the offsets in it: measured once, then written with them.
    const quint64 mediaStart = quint64(head.size() + meta(0).size() + 8);
    // Offsets and the size of the media box are written in four bytes; past that they would be cut
    // and point at the wrong data.
    if (mediaStart + quint64(media) > std::numeric_limits<quint32>::max()) {
        qCWarning(lcPictures) << "HEIF: a grid of" << media << "bytes is too large to be written";
        return std::nullopt;
    }
    QByteArray out = head + meta(mediaStart);
    put(out, quint64(media) + 8, 4);
    out.append("mdat", 4);
    for (const auto &item : data)
        out.append(item.second);
    return out;
}

} // namespace backends::heif::grid
