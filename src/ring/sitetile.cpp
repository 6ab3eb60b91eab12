#include "ring/sitetile.h"

#include "ring/ringitems.h"

#include <QBuffer>
#include <QImageReader>
#include <QImageWriter>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <vector>

namespace SiteTile {

namespace {

bool withinBounds(const QSize &size)
{
    return size.width() > 0 && size.height() > 0 && qint64(size.width()) * size.height() <= maxPixels;
}

} // namespace

std::optional<Icon> decode(const QByteArray &data, const std::function<bool()> &stop)
{
    const auto stopped = [&] { return stop && stop(); };
    QBuffer buffer;
    buffer.setData(data);
    if (!buffer.open(QIODevice::ReadOnly) || stopped())
        return std::nullopt;

    QImageReader reader(&buffer);
    reader.setAllocationLimit(allocationLimitMB);
    if (!reader.canRead())
        return std::nullopt;

    // The frames of an animation are one picture; the images of an icon file or a multi-page file are
    // representations of one icon at several sizes. Their sizes are in the file's directory, known before
    // any pixel is decoded: rank them by those and decode only the best, so that a file repeating one
    // image thousands of times costs one decode.
    const int count = reader.supportsAnimation() ? 1 : std::clamp(reader.imageCount(), 1, maxRepresentations);
    struct Entry {
        int index;
        qint64 pixels; // -1 when the file does not say
    };
    std::vector<Entry> entries;
    for (int index = 0; index < count; ++index) {
        if (index % 16 == 0 && stopped())
            return std::nullopt;
        if (index > 0 && !reader.jumpToImage(index))
            break;
        const QSize declared = reader.size();
        if (!declared.isValid())
            entries.push_back({index, -1});
        else if (withinBounds(declared)) // one that claims more pixels than allowed is never decoded
            entries.push_back({index, qint64(declared.width()) * declared.height()});
    }
    std::stable_sort(entries.begin(), entries.end(), [](const Entry &a, const Entry &b) { return a.pixels > b.pixels; });

    // A declared size can lie; a representation that fails or turns out too large gives way to the next.
    int tries = 0;
    for (const Entry &entry : entries) {
        if (tries++ == maxDecodes || stopped())
            break;
        if (count > 1 && !reader.jumpToImage(entry.index))
            continue;
        QImage image;
        if (!reader.read(&image) || image.isNull() || !withinBounds(image.size()))
            continue;
        const int side = std::max(image.width(), image.height());
        return Icon{std::move(image), side};
    }
    return std::nullopt;
}

QImage tile(const QImage &icon)
{
    return RingItems::bitmapIcon([&](QPainter &painter, const QRectF &area) {
        const QRectF plate = area.adjusted(12, 12, -12, -12);
        constexpr qreal radius = 23;
        QPainterPath shape;
        shape.addRoundedRect(plate, radius, radius);
        painter.fillPath(shape, Qt::white);

        // Drawing only where the white plate already is clips the icon to the rounded shape with smooth
        // edges, which a clip path would not give. The icon is stretched to the square (its aspect ratio
        // is not kept), scaled down beforehand with area sampling so that a large icon does not alias.
        const qreal scale = painter.device()->devicePixelRatio();
        const QImage fitted = icon.scaled((plate.size() * scale).toSize(), Qt::IgnoreAspectRatio,
                                          Qt::SmoothTransformation);
        painter.setCompositionMode(QPainter::CompositionMode_SourceAtop);
        painter.drawImage(plate, fitted);
    });
}

std::optional<QByteArray> png(const QImage &image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    if (!buffer.open(QIODevice::WriteOnly))
        return std::nullopt;
    QImageWriter writer(&buffer, "png");
    if (!writer.write(image))
        return std::nullopt;
    return bytes;
}

} // namespace SiteTile
