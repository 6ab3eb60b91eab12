#pragma once

#include <QBuffer>
#include <QByteArray>
#include <QColor>
#include <QImage>
#include <QImageWriter>
#include <QList>
#include <QtEndian>

// Image bytes made on the spot for the website-icon tests.
namespace IconFixtures {

inline QByteArray encoded(const QImage &image, const char *format)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter(&buffer, format).write(image);
    return bytes;
}

inline QImage square(int side, QColor color = Qt::red)
{
    QImage image(side, side, QImage::Format_ARGB32);
    image.fill(color);
    return image;
}

inline QByteArray png(int side, QColor color = Qt::red)
{
    return encoded(square(side, color), "png");
}

// One ICO file holding a representation of each given side, in that order.
inline QByteArray ico(const QList<int> &sides)
{
    QByteArray entries;
    QByteArray images;
    qsizetype offset = 6 + 16 * sides.size();
    for (int side : sides) {
        const QByteArray single = encoded(square(side), "ico");
        QByteArray entry = single.mid(6, 16);
        const quint32 size = qFromLittleEndian<quint32>(entry.constData() + 8);
        const quint32 at = qFromLittleEndian<quint32>(entry.constData() + 12);
        qToLittleEndian<quint32>(quint32(offset), entry.data() + 12);
        entries += entry;
        images += single.mid(at, size);
        offset += size;
    }
    QByteArray header(6, '\0');
    header[2] = 1; // type: icon
    qToLittleEndian<quint16>(quint16(sides.size()), header.data() + 4);
    return header + entries + images;
}

// An ICO file whose directory lists `copies` entries that all point at one PNG of `side` pixels: small on
// the wire, and `copies` decodes for a reader that decodes every entry.
inline QByteArray icoRepeating(int side, int copies)
{
    const QByteArray image = png(side);
    QByteArray header(6, '\0');
    header[2] = 1; // type: icon
    qToLittleEndian<quint16>(quint16(copies), header.data() + 4);
    QByteArray entry(16, '\0');
    entry[0] = char(side >= 256 ? 0 : side); // 0 stands for 256
    entry[1] = entry[0];
    qToLittleEndian<quint16>(1, entry.data() + 4);  // planes
    qToLittleEndian<quint16>(32, entry.data() + 6); // bits per pixel
    qToLittleEndian<quint32>(quint32(image.size()), entry.data() + 8);
    qToLittleEndian<quint32>(quint32(6 + 16 * copies), entry.data() + 12);
    return header + entry.repeated(copies) + image;
}

inline quint32 crc32(const QByteArray &bytes)
{
    quint32 crc = 0xFFFFFFFFu;
    for (char byte : bytes) {
        crc ^= quint8(byte);
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

inline QByteArray pngChunk(const QByteArray &type, const QByteArray &data)
{
    QByteArray length(4, '\0');
    qToBigEndian<quint32>(quint32(data.size()), length.data());
    QByteArray crc(4, '\0');
    qToBigEndian<quint32>(crc32(type + data), crc.data());
    return length + type + data + crc;
}

// A few hundred bytes of PNG whose header declares `side` × `side` pixels of RGBA: decoded, it would
// need side² × 4 bytes.
inline QByteArray pngBomb(quint32 side)
{
    QByteArray header(13, '\0');
    qToBigEndian<quint32>(side, header.data());
    qToBigEndian<quint32>(side, header.data() + 4);
    header[8] = 8; // bits per sample
    header[9] = 6; // RGBA
    const QByteArray rows = qCompress(QByteArray(64 * 1024, '\0'), 9).mid(4); // zlib stream
    return QByteArray("\x89PNG\r\n\x1a\n", 8) + pngChunk("IHDR", header) + pngChunk("IDAT", rows)
        + pngChunk("IEND", {});
}

} // namespace IconFixtures
