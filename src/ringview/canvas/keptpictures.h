#pragma once

#include "ringview/canvas/boundedcache.h"

#include <QByteArray>
#include <QIcon>
#include <QImage>
#include <QRectF>

// The pictures the canvas over QPainter works out per pixel and keeps between frames, because the looks
// draw them alike in every frame: rendered icons, the blurred shadows of pictures, radial gradients and
// the blurred shadows of glowing shapes. A few dozen of each at most; all let go when the ring hides.
namespace KeptPictures {

// A picture worked out per pixel and where it goes.
struct Placed {
    QImage image;
    QRectF rect;
};

// An icon rendered at a pixel size, premultiplied. An icon engine may render from scratch on every
// request (and icon themes cannot use Qt's pixmap cache off the GUI thread), so each size is made once.
QImage icon(const QIcon &icon, QSize pixels);

// The caches' keys hold everything a picture depends on: the icons by icon and pixel size, the shadows of
// pictures as below, the radial gradients (Orbit's night sky, the selection spots) and the shadows of
// glowing shapes (Aura's ring, the label's pill) by the serialised drawing.
struct IconKey {
    qint64 icon;
    int width, height;
    bool operator==(const IconKey &) const = default;
};
size_t qHash(const IconKey &k, size_t seed = 0);

// A picture's shadow by picture, pixel size, glow and opacity; its place is kept relative to the picture's
// top-left corner.
struct ShadowKey {
    qint64 picture;
    qint64 width, height; // 1/64 pixel
    QRgb color;
    qint64 blur;          // 1/64 pixel
    qint64 alpha;         // 1/1000
    bool operator==(const ShadowKey &) const = default;
};
size_t qHash(const ShadowKey &k, size_t seed = 0);

BoundedCache<IconKey, QImage> &icons();
BoundedCache<ShadowKey, Placed> &shadows();
BoundedCache<QByteArray, Placed> &gradients();
BoundedCache<QByteArray, Placed> &glows();

// Lets every kept picture go.
void release();

} // namespace KeptPictures
