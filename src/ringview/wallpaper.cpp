/*
 * Draws a desktop picture from a photo or, failing that, from a flat base colour with radial
 * gradients over it. picture() makes the image and leaves the drawing to paint(), so both give the
 * same result. Light pictures take the gradient path even when a photo was loaded.
 */
#include "ringview/wallpaper.h"

#include "platform/preferences.h"
#include "ring/settingsschema.h"
#include "ringview/logging.h"

#include <QPainter>
#include <QRadialGradient>

#include <algorithm>
#include <cmath>

namespace Wallpaper {

namespace {

struct Glow {
    QRgb light;
    QRgb dark;
    double x, y; // fractions of the picture, from the bottom-left corner
    double r;    // fraction of the longer side
};

constexpr QRgb baseLight = 0xECE8FF;
constexpr QRgb baseDark = 0x0D0C2A;
constexpr Glow glows[] = {
    {0xC9C4F5, 0x2B2A7A, 0.22, 0.70, 0.62},
    {0xF3D6E8, 0x5A2A6E, 0.80, 0.78, 0.55},
    {0xB8D8F7, 0x133A5E, 0.62, 0.12, 0.70},
};

// A canvas of `size` points at `scale`, in point coordinates.
QImage canvas(QSizeF size)
{
    // At least one pixel each way, so an empty size still gives an image a painter can open. A
    // width of 100.4 points becomes 201 pixels.
    const int w = std::max(1, int(std::lround(size.width() * scale)));
    const int h = std::max(1, int(std::lround(size.height() * scale)));
    QImage image(w, h, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(scale);
    image.fill(Qt::transparent);
    return image;
}

} // namespace

const QImage &darkPhoto()
{
    // A failed read is kept as well: the null image stays for the life of the process, even if the
    // preference changes later.
    static const QImage photo = [] {
        const auto path = platform::Preferences::standard().string(QString::fromLatin1(Settings::docsDarkWallpaperKey));
        if (!path)
            return QImage();
        QImage read(*path);
        if (read.isNull())
            qCWarning(lcRingview) << "dark wallpaper photo could not be read:" << *path;
        return read;
    }();
    return photo;
}

void paint(QPainter &painter, QSizeF size, bool dark)
{
    const double width = size.width(), height = size.height();
    painter.save();
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.setRenderHint(QPainter::Antialiasing);

    const QImage &photo = darkPhoto();
    if (dark && !photo.isNull()) {
        // The larger ratio covers both sides: a 4000 × 3000 photo over 1600 × 1000 points takes
        // 0.4, is drawn 1600 × 1200 and starts 100 points above the top.
        const double s = std::max(width / photo.width(), height / photo.height());
        const QSizeF drawn(photo.width() * s, photo.height() * s);
        painter.drawImage(QRectF(QPointF((width - drawn.width()) / 2, (height - drawn.height()) / 2), drawn), photo);
        painter.restore();
        return;
    }

    painter.fillRect(QRectF(0, 0, width, height), QColor::fromRgb(dark ? baseDark : baseLight));
    const double longer = std::max(width, height);
    for (const Glow &g : glows) {
        // Positions are measured from the bottom edge; the canvas runs down.
        const QPointF centre(g.x * width, (1 - g.y) * height);
        const double radius = g.r * longer;
        QColor colour = QColor::fromRgb(dark ? g.dark : g.light);
        QRadialGradient gradient(centre, radius);
        gradient.setColorAt(0, colour);
        // The outer stop differs in alpha only, so the glow thins out without shifting towards
        // another colour.
        colour.setAlpha(0);
        gradient.setColorAt(1, colour);
        painter.setPen(Qt::NoPen);
        painter.setBrush(gradient);
        painter.drawEllipse(centre, radius, radius);
    }
    painter.restore();
}

QImage picture(QSizeF size, bool dark)
{
    QImage image = canvas(size);
    QPainter painter(&image);
    // The size is taken back from the rounded pixels so that the drawing reaches the last one: 201
    // pixels give 100.5 points.
    paint(painter, QSizeF(image.width(), image.height()) / scale, dark);
    return image;
}

} // namespace Wallpaper
