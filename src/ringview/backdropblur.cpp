/*
 * Builds the frosted picture that lies behind a ring. The look and layout are first reduced to a
 * circle or annulus with a material, or to nothing when no backdrop is to be composed. A source
 * picture is separately shrunk and blurred, and compose() then stretches it over a square the size
 * of the mask, lays the translucent tint on top and keeps only what the mask covers. Radii stay in
 * layout units until mask() multiplies them by the scale. No state is kept between calls.
 */
#include "ringview/backdropblur.h"

#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

#include <algorithm>
#include <cmath>
#include <vector>

namespace backdrop {

std::optional<Shape> shape(const LookBackdrop &b, const RingLayout &layout)
{
    const BackdropMaterial m = b.material.value_or(BackdropMaterial::hudWindow);
    switch (b.kind) {
    case LookBackdrop::Kind::disc:
        return Shape{layout.outerRadius(), 0, Mask::shape, m};
    case LookBackdrop::Kind::veil:
        // The veil reaches three quarters of an icon past the ring's radius: radius 100 with icons
        // of 40 gives 130.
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
    // This material looks the same in light and dark, so it is decided before `dark` is asked. An
    // alpha of 0.62 lets 38 % of the blurred picture through.
    if (material == BackdropMaterial::hudWindow)
        return QColor::fromRgbF(0.08f, 0.08f, 0.08f, 0.62f);
    if (dark)
        return QColor::fromRgbF(0.13f, 0.13f, 0.13f, 0.58f);
    return QColor::fromRgbF(0.98f, 0.98f, 0.98f, 0.55f);
}

QImage mask(const Shape &s, double scale)
{
    // Rounded up so the circle is not cut off: radius 100.2 at scale 1.5 needs 300.6 pixels and
    // gets 301. At least one pixel, because a painter cannot open an empty image.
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
        // Opaque up to 85 % of the radius, then fading to nothing at the rim.
        g.setColorAt(0.85, Qt::black);
        g.setColorAt(1, QColor(0, 0, 0, 0));
        p.setBrush(g);
        p.drawEllipse(c, r, r);
        return image;
    }
    QPainterPath path;
    // A point inside both circles is crossed twice and stays empty, which makes the second circle
    // a hole.
    path.setFillRule(Qt::OddEvenFill);
    path.addEllipse(c, r, r);
    if (s.inner > 0) {
        const double inner = s.inner * scale;
        path.addEllipse(c, inner, inner);
    }
    p.fillPath(path, Qt::black);
    return image;
}

namespace {

// One box-filter pass of odd width 2 × radius + 1 along rows (or columns), edges extended.
void boxPass(QImage &img, int radius, bool horizontal)
{
    // Needs a non-empty image of 32-bit pixels, since the clamp below has no valid index in an
    // empty line.
    const int w = img.width(), h = img.height();
    const int lines = horizontal ? h : w, length = horizontal ? w : h;
    const int window = 2 * radius + 1;
    std::vector<quint32> line(static_cast<size_t>(length));
    auto *bits = reinterpret_cast<quint32 *>(img.bits());
    const qsizetype stride = img.bytesPerLine() / 4;
    for (int l = 0; l < lines; ++l) {
        auto at = [&](int i) -> quint32 & {
            return horizontal ? bits[l * stride + i] : bits[i * stride + l];
        };
        // The pass writes in place, so it reads from a copy; otherwise the window would pick up
        // pixels already averaged.
        for (int i = 0; i < length; ++i)
            line[size_t(i)] = at(i);
        auto px = [&](int i) { return line[size_t(std::clamp(i, 0, length - 1))]; };
        int sum[4] = {0, 0, 0, 0};
        for (int i = -radius; i <= radius; ++i) {
            const quint32 v = px(i);
            for (int c = 0; c < 4; ++c)
                sum[c] += int((v >> (8 * c)) & 0xff);
        }
        for (int i = 0; i < length; ++i) {
            quint32 out = 0;
            for (int c = 0; c < 4; ++c)
                out |= quint32((sum[c] + window / 2) / window) << (8 * c);
            at(i) = out;
            const quint32 add = px(i + radius + 1), drop = px(i - radius);
            for (int c = 0; c < 4; ++c)
                sum[c] += int((add >> (8 * c)) & 0xff) - int((drop >> (8 * c)) & 0xff);
        }
    }
}

} // namespace

QImage frost(const QImage &image)
{
    if (image.isNull())
        return {};
    // The result stays at quarter size, so a radius of 8 here spreads over about 32 source pixels.
    // Very small pictures keep at least one pixel each way.
    const int w = std::max(image.width() / 4, 1), h = std::max(image.height() / 4, 1);
    QImage small = image.scaled(w, h, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                       .convertToFormat(QImage::Format_ARGB32_Premultiplied);
    small.setDevicePixelRatio(1);
    // A 31-wide tent is two 16-wide boxes; two tent passes are four box passes. Radius 8 (17 wide) keeps
    // each box centred.
    for (int pass = 0; pass < 4; ++pass) {
        boxPass(small, 8, true);
        boxPass(small, 8, false);
    }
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
        // Without a picture the tint alone fills the shape.
        if (!blurred.isNull())
            p.drawImage(QRectF(QPointF(0, 0), QSizeF(content.size())), blurred);
        p.fillRect(content.rect(), tint(s.material, dark));
    }
    QPainter p(&out);
    // Multiplies the content by the mask's alpha, so soft edges stay soft and a hole stays clear.
    p.setCompositionMode(QPainter::CompositionMode_SourceIn);
    p.drawImage(0, 0, content);
    p.end();
    // Set only after painting, which counts in raw pixels; 600 pixels at scale 2 then draw 300
    // units wide.
    out.setDevicePixelRatio(scale);
    return out;
}

} // namespace backdrop
