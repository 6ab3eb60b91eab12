/*
 * Turns a look's backdrop request into a picture in separate steps. shape() resolves the geometry
 * and material, frost() shrinks and blurs a source picture, and compose() stretches that result
 * over the shape's square, tints it and cuts it with mask(). Nothing is cached here, and because
 * frost() does not depend on the shape, one blurred picture can serve several compose() calls.
 */
#include "ringview/looks/backdropblur.h"

#include "ring/imageblur.h"

#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

#include <algorithm>
#include <cmath>

namespace backdrop {

std::optional<Shape> shape(const LookBackdrop &b, const RingLayout &layout)
{
    const BackdropMaterial m = b.material.value_or(BackdropMaterial::hudWindow);
    switch (b.kind) {
    case LookBackdrop::Kind::disc:
        return Shape{layout.outerRadius(), 0, Mask::shape, m};
    case LookBackdrop::Kind::veil:
        // The veil reaches past the icons, since its edge fades: radius 200 and icon size 64 give
        // 248, opaque up to about 211.
        return Shape{layout.radius + 0.75 * layout.iconSize, 0, Mask::soft, m};
    case LookBackdrop::Kind::band:
        return Shape{layout.outerRadius(), layout.holeRadius(), Mask::shape, m};
    case LookBackdrop::Kind::none:
    case LookBackdrop::Kind::liquidGlass:
        break;
    }
    return std::nullopt;
}

QColor tint(BackdropMaterial material, bool dark)
{
    if (material == BackdropMaterial::hudWindow)
        return QColor::fromRgbF(0.08f, 0.08f, 0.08f, 0.62f);
    if (dark)
        return QColor::fromRgbF(0.13f, 0.13f, 0.13f, 0.58f);
    return QColor::fromRgbF(0.98f, 0.98f, 0.98f, 0.55f);
}

QImage mask(const Shape &s, double scale)
{
    // Rounded up so the shape is not clipped: outer 100.3 at scale 1.5 gives 301 pixels. The
    // minimum of 1 keeps the image valid for a zero radius.
    const int side = std::max(1, int(std::ceil(2 * s.outer * scale)));
    QImage image(side, side, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    const QRectF square(0, 0, side, side);
    const QPointF c = square.center();
    const double r = side / 2.0;
    if (s.mask == Mask::soft) {
        QRadialGradient g(c, r);
        g.setColorAt(0, Qt::black);
        g.setColorAt(0.85, Qt::black);
        g.setColorAt(1, QColor(0, 0, 0, 0));
        p.setBrush(g);
        p.drawEllipse(c, r, r);
        return image;
    }
    QPainterPath path;
    // With the odd-even rule the second, inner circle becomes a hole instead of being filled
    // twice.
    path.setFillRule(Qt::OddEvenFill);
    path.addEllipse(c, r, r);
    if (s.inner > 0) {
        const double inner = s.inner * scale;
        path.addEllipse(c, inner, inner);
    }
    p.fillPath(path, Qt::black);
    return image;
}

QImage frost(const QImage &image)
{
    if (image.isNull())
        return {};
    // 1920 × 1080 becomes 480 × 270; the minimum of 1 keeps pictures under 4 pixels wide or high
    // from vanishing.
    const int w = std::max(image.width() / 4, 1), h = std::max(image.height() / 4, 1);
    QImage small = image.scaled(w, h, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                       .convertToFormat(QImage::Format_ARGB32_Premultiplied);
    // Drops a ratio inherited from the source, so the small image counts as plain pixels.
    small.setDevicePixelRatio(1);
    // A 31-wide tent is two 16-wide boxes; two tent passes are four box passes. Radius 8 (17 wide) keeps
    // each box centred.
    ImageBlur::boxes(small, 8, 4);
    return small;
}

QImage compose(const Shape &s, const QImage &blurred, bool dark, double scale)
{
    QImage out = mask(s, scale);
    QImage content(out.size(), QImage::Format_ARGB32_Premultiplied);
    content.fill(Qt::transparent);
    {
        QPainter p(&content);
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        // Without a picture the translucent tint alone fills the shape.
        if (!blurred.isNull())
            p.drawImage(QRectF(QPointF(0, 0), QSizeF(content.size())), blurred);
        p.fillRect(content.rect(), tint(s.material, dark));
    }
    QPainter p(&out);
    // SourceIn keeps the content in proportion to the alpha already in `out`, so the mask's black
    // disappears and its soft edge remains.
    p.setCompositionMode(QPainter::CompositionMode_SourceIn);
    p.drawImage(0, 0, content);
    p.end();
    // Set last, because the painting above works in pixels; at scale 2 a 400-pixel square then
    // draws as 200 points.
    out.setDevicePixelRatio(scale);
    return out;
}

} // namespace backdrop
