#include "ring/sitetile.h"

#include "ring/ringitems.h"

#include <QBuffer>
#include <QImageReader>
#include <QImageWriter>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>

namespace SiteTile {

namespace {

bool withinBounds(const QSize &size)
{
    return size.width() > 0 && size.height() > 0 && qint64(size.width()) * size.height() <= maxPixels;
}

} // namespace

std::optional<Icon> decode(const QByteArray &data)
{
    QBuffer buffer;
    buffer.setData(data);
    if (!buffer.open(QIODevice::ReadOnly))
        return std::nullopt;

    QImageReader reader(&buffer);
    reader.setAllocationLimit(allocationLimitMB);
    if (!reader.canRead())
        return std::nullopt;

    // The frames of an animation are one picture; the images of an icon file or a multi-page file are
    // representations of one icon at several sizes.
    const int count = reader.supportsAnimation() ? 1 : std::max(1, reader.imageCount());

    Icon icon;
    for (int index = 0; index < count; ++index) {
        if (index > 0 && !reader.jumpToImage(index))
            break;
        // The header's size is known before any pixel is decoded; a representation that claims more
        // pixels than allowed is never decoded.
        const QSize declared = reader.size();
        if (declared.isValid() && !withinBounds(declared))
            continue;
        QImage image;
        if (!reader.read(&image) || image.isNull() || !withinBounds(image.size()))
            continue;
        const int side = std::max(image.width(), image.height());
        icon.pixelSize = std::max(icon.pixelSize, side);
        if (icon.image.isNull() || qint64(image.width()) * image.height() > qint64(icon.image.width()) * icon.image.height())
            icon.image = std::move(image);
    }
    if (icon.image.isNull())
        return std::nullopt;
    return icon;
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
