/*
 * Makes the desktop pictures the documentation images stand on and lays a look's frosted backdrop
 * over them. New pictures start in bitmap, which fixes their pixel size, colour space and pixel
 * ratio, so that painters on them work in points. A desktop goes through blur or blurReduced, and
 * drawBackdrop cuts the square under the ring out of the result, has it composed into the
 * backdrop's shape and paints it. Failures travel as null images. The ring's geometry has y
 * upwards and the painters have y downwards, so drawBackdrop flips it.
 */
#include "docs/backdrops.h"

#include "ring/imageblur.h"
#include "docs/logging.h"
#include "ringview/looks/backdropblur.h"
#include "ringview/ringviewstate.h"

#include <QColorSpace>
#include <QCoreApplication>
#include <QDir>
#include <QImageReader>
#include <QLinearGradient>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace DocsShots {

QString sourceRoot()
{
    // Reckoned from the executable, not the working directory, so the program may be started from
    // anywhere; moving the executable to another depth changes the answer.
    QDir dir(QCoreApplication::applicationDirPath());
    dir.cdUp();
    dir.cdUp();
    return dir.absolutePath();
}

QImage bitmap(QSizeF size)
{
    // Each side is rounded and is at least one pixel, so an empty size still gives a valid
    // picture.
    const int w = std::max(1, int(std::lround(size.width() * scale)));
    const int h = std::max(1, int(std::lround(size.height() * scale)));
    QImage image(w, h, QImage::Format_ARGB32_Premultiplied);
    // An image that could not be allocated goes back as it is; callers tell it by isNull.
    if (image.isNull())
        return image;
    image.setColorSpace(QColorSpace::SRgb);
    image.setDevicePixelRatio(scale);
    // A new QImage's pixels are uninitialised until they are filled.
    image.fill(Qt::transparent);
    return image;
}

QImage wallpaper(QSizeF size, bool dark)
{
    return Wallpaper::picture(size, dark);
}

QImage lakeWallpaper(QSizeF size)
{
    const QString path = QDir(sourceRoot()).filePath(QStringLiteral("site/public/landing/wall-night.webp"));
    QImageReader reader(path);
    const QImage photo = reader.read();
    if (photo.isNull()) {
        qCWarning(lcDocs) << "landing photo could not be read:" << path << reader.errorString();
        return {};
    }
    QImage image = bitmap(size);
    const double w = size.width(), h = size.height();
    QPainter p(&image);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    // The larger ratio makes the photo cover the picture and overflow one way at most. A 3000 ×
    // 2000 photo on 1600 × 900 points is drawn 1600 × 1066.7; of the 166.7 left over, 75 fall
    // below the picture and 91.7 above it.
    const double s = std::max(w / photo.width(), h / photo.height());
    const QSizeF drawn(photo.width() * s, photo.height() * s);
    // The photo's point 0.45 of the way up sits at the picture's: measured from the bottom, so from the top
    // it is the rest of the overflow.
    const double x = (w - drawn.width()) * 0.5, yUp = (h - drawn.height()) * 0.45;
    p.drawImage(QRectF(QPointF(x, h - yUp - drawn.height()), drawn), photo);
    QLinearGradient shade(0, 0, w, 0);
    shade.setColorAt(0, QColor(0, 0, 0, qRound(0.62 * 255)));
    shade.setColorAt(0.42, QColor(0, 0, 0, qRound(0.32 * 255)));
    // Clear from 0.7 of the width on, so the right side keeps the photo's own brightness.
    shade.setColorAt(0.7, QColor(0, 0, 0, 0));
    shade.setColorAt(1, QColor(0, 0, 0, 0));
    p.fillRect(QRectF(0, 0, w, h), shade);
    return image;
}

QImage blur(const QImage &image)
{
    if (image.isNull())
        return {};
    QImage out = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    // The deviation counts pixels, not points: at a pixel ratio of 2 it reaches 30 points.
    ImageBlur::gaussian(out, 60);
    ImageBlur::saturate(out, 1.4);
    out.setDevicePixelRatio(image.devicePixelRatio());
    return out;
}

QImage blurReduced(const QImage &image)
{
    constexpr int reduced = 8;
    if (image.isNull())
        return {};
    // Rounded up, so a small picture never shrinks to nothing: 1601 pixels become 201.
    QImage out = image.scaled((image.width() + reduced - 1) / reduced, (image.height() + reduced - 1) / reduced,
                              Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                     .convertToFormat(QImage::Format_ARGB32_Premultiplied);
    // The deviation shrinks with the picture: 7.5 of these pixels span 60 of the original's.
    ImageBlur::blurInPlace(out, 60.0 / reduced);
    ImageBlur::saturate(out, 1.4);
    // The ratio is divided too, which keeps the size in points: 3200 pixels at 2 and 400 at 0.25
    // are both 1600 points.
    out.setDevicePixelRatio(image.devicePixelRatio() / reduced);
    return out;
}

void drawBackdrop(const RingLook &look, const RingViewState &view, const QImage &wallpaper, const QImage &blurredIn,
                  double alpha, bool dark, QPainter &painter)
{
    const LookBackdrop kind = look.backdrop();
    std::optional<backdrop::Shape> shape = backdrop::shape(kind, view.layout);
    // The system glass has no blur of its own here: it is drawn as the band of the frosted material.
    if (kind.kind == LookBackdrop::Kind::liquidGlass)
        shape = backdrop::Shape{view.layout.outerRadius(), std::max(0.0, view.layout.holeRadius()), backdrop::Mask::shape,
                                BackdropMaterial::popover};
    const geo::Rect bounds = view.bounds;
    // Empty bounds must stop here, because the scale below divides by them.
    if (!shape || bounds.isEmpty() || alpha <= 0)
        return;
    const QImage blurred = blurredIn.isNull() ? blur(wallpaper) : blurredIn;
    if (blurred.isNull())
        return;

    // The part of the blurred desktop under the backdrop's square, at the desktop's pixels; the desktop spans
    // the view's bounds. A blur held smaller is scaled back here.
    const double r = shape->outer;
    const geo::Rect square{view.ringCenter.x - r, view.ringCenter.y - r, 2 * r, 2 * r};
    // The scale comes from the full desktop even when the blur is held smaller. With only a
    // blurred picture given, its own size has to serve.
    const QSize full = wallpaper.isNull() ? blurred.size() : wallpaper.size();
    const double sx = full.width() / bounds.width(), sy = full.height() / bounds.height();
    QImage piece(std::max(1, int(std::ceil(square.width() * sx))), std::max(1, int(std::ceil(square.height() * sy))),
                 QImage::Format_ARGB32_Premultiplied);
    if (piece.isNull())
        return;
    // The square may reach past the desktop's edge; those pixels stay transparent.
    piece.fill(Qt::transparent);
    {
        // Pixel for pixel: the source rectangle in pixels keeps the picture's own pixel ratio out of it.
        QPainter p(&piece);
        if (blurred.size() != full)
            p.setRenderHint(QPainter::SmoothPixmapTransform);
        const QRectF all(0, 0, blurred.width(), blurred.height());
        // The whole desktop is shifted until the square's top left corner meets the piece's
        // origin. With bounds of 1600 × 900, a ring at (800, 500), radius 200 and 2 pixels per
        // point, the shift is (-1200, -400).
        p.drawImage(QRectF(-(square.minX() - bounds.minX()) * sx, -(bounds.maxY() - square.maxY()) * sy, full.width(),
                           full.height()),
                    blurred, all);
    }
    const QImage composed = backdrop::compose(*shape, piece, dark, sx);
    if (composed.isNull())
        return;
    painter.save();
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    // Intersecting keeps a clip the caller has set, and the opacity below likewise multiplies the
    // caller's.
    painter.setClipRect(QRectF(0, 0, bounds.width(), bounds.height()), Qt::IntersectClip);
    painter.setOpacity(painter.opacity() * std::clamp(alpha, 0.0, 1.0));
    painter.drawImage(QRectF(square.minX() - bounds.minX(), bounds.maxY() - square.maxY(), square.width(), square.height()),
                      composed);
    painter.restore();
}

} // namespace DocsShots
