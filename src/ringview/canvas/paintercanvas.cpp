/*
 * Carries out canvas calls on a QPainter and adds the shadows it lacks. Drawing calls are wrapped
 * in closures for submit: without a visible glow they run at once, while fills and strokes under
 * one wait in a batch until flush lays a single blurred shadow beneath them and runs them in
 * order. Pictures handle their shadow themselves. Whatever changes the clip or the target flushes
 * first, so waiting shapes are drawn in the state they were issued in. The last batch appears only
 * after finish or the destructor.
 */
#include "ringview/canvas/paintercanvas.h"

#include "ring/imageblur.h"
#include "ringview/canvas/keptpictures.h"
#include "ringview/canvas/paintthread.h"
#include "ringview/canvas/textlayout.h"

#include <QDataStream>
#include <QIODevice>
#include <QFontMetricsF>
#include <QPaintDevice>
#include <QRadialGradient>

#include <algorithm>
#include <array>
#include <cmath>

namespace {

QSize pixelSize(const QPaintDevice *device)
{
    // An image gives its size in pixels already; multiplying by the ratio would count it twice.
    if (device->devType() == QInternal::Image)
        return static_cast<const QImage *>(device)->size();
    const double dpr = device->devicePixelRatioF();
    return QSize(int(std::ceil(device->width() * dpr)), int(std::ceil(device->height() * dpr)));
}

// A premultiplied picture of `color` whose coverage is the mask's alpha: a blurred mask made a shadow.
QImage tinted(const QImage &mask, const QColor &color)
{
    // The colour's own alpha is ignored, as it is already part of the mask. Premultiplied channels
    // are scaled by the alpha: red 200 at alpha 128 is stored as 100.
    QImage out(mask.size(), QImage::Format_ARGB32_Premultiplied);
    std::array<QRgb, 256> table{};
    for (int a = 0; a < 256; ++a)
        table[a] = qRgba(color.red() * a / 255, color.green() * a / 255, color.blue() * a / 255, a);
    const int w = mask.width(), h = mask.height();
    for (int y = 0; y < h; ++y) {
        const uchar *src = mask.constScanLine(y);
        auto *dst = reinterpret_cast<QRgb *>(out.scanLine(y));
        for (int x = 0; x < w; ++x)
            dst[x] = table[src[x]];
    }
    return out;
}

} // namespace

// `height` is the height of the drawing in points. The flip comes before the painter's own
// transform: with a height of 200, y = 10 becomes 190.
PainterCanvas::PainterCanvas(QPainter &painter, double height) : m_painter(&painter), m_height(height)
{
    m_painter->save();
    m_painter->setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform | QPainter::TextAntialiasing);
    m_base = m_painter->worldTransform();
    m_flip = QTransform(1, 0, 0, -1, 0, height) * m_base;
    // The area factor's root gives the length factor: a transform that doubles both axes has
    // determinant 4 and scale 2. A degenerate one falls back to 1, since the scale is divided by
    // later.
    m_scale = std::sqrt(std::abs(m_base.determinant()));
    if (m_scale <= 0)
        m_scale = 1;
}

PainterCanvas::~PainterCanvas()
{
    // Waiting shapes go to the innermost open layer first; then the layers close from the inside
    // out, which brings m_painter back to the painter whose state the constructor saved.
    finish();
    while (!m_layers.empty())
        endLayer();
    m_painter->restore();
}

void PainterCanvas::paintSerially(const std::function<void()> &paint)
{
    PaintThread::run(paint);
}

void PainterCanvas::releaseKeptPictures()
{
    KeptPictures::release();
}

void PainterCanvas::finish()
{
    flush();
}

// `shape` describes what casts the shadow; without it the drawing casts none from here. Calls keep
// their order either way, because whatever does not join the batch flushes it first.
void PainterCanvas::submit(std::function<void()> draw, std::optional<Shape> shape)
{
    if (m_glows.empty() || !shape) {
        flush();
        draw();
        return;
    }
    const Glow &glow = m_glows.back();
    // A glow that cannot show (clear colour, nothing drawn) costs nothing.
    if (glow.color.alpha() == 0) {
        flush();
        draw();
        return;
    }
    // The alpha is left out of the comparison because it moves into each shape below, so glows
    // that differ only in alpha share a batch.
    if (m_batch && (m_batch->glow.color.rgb() != glow.color.rgb() || m_batch->glow.blur != glow.blur
                    || !(m_batch->glow.offset == glow.offset)))
        flush();
    // The batch copies the glow, so it outlives the endGlow that removes it from the stack.
    if (!m_batch)
        m_batch = Batch{glow, {}, {}};
    // A shape of alpha 0.5 under a glow of alpha 0.4 enters the mask at 0.2.
    shape->alpha *= glow.color.alphaF();
    m_batch->shapes.push_back(std::move(*shape));
    m_batch->draws.push_back(std::move(draw));
}

void PainterCanvas::flush()
{
    if (!m_batch)
        return;
    Batch batch = std::move(*m_batch);
    // A moved-from optional still holds a value; without the reset the next flush would take it
    // for a waiting batch.
    m_batch.reset();
    // One shadow for the whole batch lies below all its shapes, so no shape casts a shadow onto
    // another of the same batch.
    drawShadow(batch);
    for (const auto &draw : batch.draws)
        draw();
}

void PainterCanvas::drawShadow(const Batch &batch)
{
    if (!m_keepShadows) {
        if (const std::optional<Sprite> sprite = renderShadow(batch.glow, batch.shapes, true))
            drawSprite(*sprite, batch.glow);
        return;
    }
    // The key is everything the shadow depends on: the glow, where and how large things land, and every
    // shape with its pen and opacity.
    QByteArray key;
    {
        QDataStream out(&key, QIODevice::WriteOnly);
        // The flip includes position and scale, so a moved drawing gets a new key. The device size
        // counts because the shadow is cut to the visible part; the offset is applied only when
        // the sprite is laid down.
        out << batch.glow.color.rgba() << batch.glow.blur << m_flip << m_painter->device()->devicePixelRatioF()
            << pixelSize(m_painter->device());
        for (const Shape &s : batch.shapes) {
            out << s.alpha;
            if (!s.picture.isNull())
                out << s.picture.cacheKey() << s.rect;
            else
                out << s.path << bool(s.pen) << (s.pen ? *s.pen : QPen());
        }
    }
    std::optional<Sprite> sprite;
    if (const std::optional<KeptPictures::Placed> kept = KeptPictures::glows().get(key))
        sprite = Sprite{kept->image, kept->rect};
    else if ((sprite = renderShadow(batch.glow, batch.shapes, true))) {
        // Kept at full resolution: laying it down again is then a plain copy, not a scaling.
        const double dpr = m_painter->device()->devicePixelRatioF();
        // A shadow 100 × 50 units large at ratio 2 and a quarter of the resolution is 50 × 25
        // pixels and is kept as 200 × 100.
        const QSize pixels(qRound(sprite->rect.width() * dpr), qRound(sprite->rect.height() * dpr));
        if (sprite->image.size() != pixels && !pixels.isEmpty())
            sprite->image = sprite->image.scaled(pixels, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        KeptPictures::glows().put(key, KeptPictures::Placed{sprite->image, sprite->rect});
    }
    if (sprite)
        drawSprite(*sprite, batch.glow);
}

// Returns the blurred picture and its place in the device's logical units, before the glow's
// offset, or nothing when no area is left. The shapes' alpha must already include the glow's.
std::optional<PainterCanvas::Sprite> PainterCanvas::renderShadow(const Glow &glow, const std::vector<Shape> &shapes,
                                                                 bool onlyVisible) const
{
    const double dpr = m_painter->device()->devicePixelRatioF();
    const double pixelsPerPoint = dpr * m_scale;
    // A shadow's blur radius is twice the deviation of its Gaussian.
    const double sigmaPx = glow.blur / 2 * pixelsPerPoint;
    // A blur of a few pixels' deviation loses nothing visible at a lower resolution (the result is smooth
    // and is scaled up smoothly) and costs a quarter or a sixteenth as much.
    const int factor = sigmaPx >= 8 ? 4 : (sigmaPx >= 3 ? 2 : 1);
    // A blur of 12 points at ratio 2 and scale 1 has a deviation of 12 pixels, so the factor is 4
    // and k is 0.5.
    const double k = dpr / factor; // mask pixels per device-logical unit

    QRectF bounds;
    for (const Shape &s : shapes) {
        // Picture rectangles arrive already flipped and need only the base transform; paths are
        // still y-up. A stroke reaches half its width beyond the path, and one point more leaves
        // room for the soft edge.
        QRectF r;
        if (!s.picture.isNull()) {
            r = m_base.mapRect(s.rect);
        } else {
            const double half = s.pen ? s.pen->widthF() / 2 + 1 : 1;
            r = m_flip.mapRect(s.path.controlPointRect().adjusted(-half, -half, half, half));
        }
        bounds = bounds.united(r);
    }
    // Three deviations hold all but a trace of the blur.
    const double margin = 1.5 * glow.blur * m_scale + 2;
    bounds.adjust(-margin, -margin, margin, margin);
    // The visible area is widened by the same margin, because a shape just outside it still blurs
    // into view.
    if (onlyVisible) {
        const QSize device = pixelSize(m_painter->device());
        bounds = bounds.intersected(
            QRectF(QPointF(0, 0), QSizeF(device) / dpr).adjusted(-margin, -margin, margin, margin));
    }
    if (bounds.isEmpty())
        return std::nullopt;
    // The corner is moved out to a whole mask pixel, so the mask lines up with the device's
    // pixels: at k = 2, a left edge of 10.3 becomes 10.
    const double x0 = std::floor(bounds.left() * k) / k, y0 = std::floor(bounds.top() * k) / k;
    const int w = int(std::ceil((bounds.right() - x0) * k)), h = int(std::ceil((bounds.bottom() - y0) * k));
    if (w <= 0 || h <= 0)
        return std::nullopt;

    QImage mask(w, h, QImage::Format_Alpha8);
    // A new QImage has undefined contents.
    mask.fill(0);
    {
        // The scope ends this painter before the blur writes to the mask.
        QPainter mp(&mask);
        mp.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
        // Qt applies the left factor first: the corner moves to the origin, then units become mask
        // pixels.
        const QTransform toMask = QTransform::fromTranslate(-x0, -y0) * QTransform::fromScale(k, k);
        for (const Shape &s : shapes) {
            // Only the alpha of the ink reaches the mask; the shadow's colour is added by tinted.
            const QColor ink(0, 0, 0, int(std::lround(std::clamp(s.alpha, 0.0, 1.0) * 255)));
            if (!s.picture.isNull()) {
                mp.setWorldTransform(m_base * toMask);
                // The picture's own transparency is multiplied by this opacity, so the shadow
                // follows its outline. It is set back so that the next shape is not dimmed.
                mp.setOpacity(std::clamp(s.alpha, 0.0, 1.0));
                mp.drawImage(s.rect, s.picture);
                mp.setOpacity(1);
            } else {
                mp.setWorldTransform(m_flip * toMask);
                if (s.pen) {
                    // The copy keeps width, cap and dashes, so a dashed line casts a dashed
                    // shadow.
                    QPen pen = *s.pen;
                    pen.setColor(ink);
                    mp.strokePath(s.path, pen);
                } else {
                    mp.fillPath(s.path, ink);
                }
            }
        }
    }
    // Mask pixels are larger by the factor, so the deviation shrinks by it: 12 device pixels at
    // factor 4 are 3 here.
    ImageBlur::gaussianAlpha(mask, sigmaPx / factor);
    return Sprite{tinted(mask, glow.color), QRectF(x0, y0, w / k, h / k)};
}

void PainterCanvas::drawSprite(const Sprite &sprite, const Glow &glow)
{
    m_painter->save();
    // The sprite's place is already in device units, so the world transform must not be applied
    // again. The clip stays in force.
    m_painter->setWorldTransform(QTransform());
    m_painter->setRenderHint(QPainter::SmoothPixmapTransform);
    // Offsets are y-up and the device y-down: an offset of -1 at scale 2 moves the shadow 2 units
    // down.
    const double dx = glow.offset.width * m_scale, dy = -glow.offset.height * m_scale;
    m_painter->drawImage(sprite.rect.translated(dx, dy), sprite.image);
    m_painter->restore();
}

void PainterCanvas::fill(const QPainterPath &path, const QColor &color)
{
    Shape shape;
    shape.path = path;
    shape.alpha = color.alphaF();
    // The closure may run long after this call, so it holds copies of the path and the colour.
    submit([this, path, color] {
        usePathSpace();
        m_painter->fillPath(path, color);
    }, shape);
}

void PainterCanvas::stroke(const QPainterPath &path, const QColor &color, double width, const QList<double> &dash,
                           Qt::PenCapStyle cap)
{
    QPen pen(color, width, Qt::SolidLine, cap, Qt::RoundJoin);
    if (!dash.isEmpty() && width > 0) {
        // Qt measures dashes in line widths; the ring gives them in points. An odd pattern repeats once, so
        // on and off swap on every other round, as the system's dashes do.
        QList<qreal> pattern;
        for (double d : dash)
            pattern << std::max(d, 0.0) / width;
        if (pattern.size() % 2 == 1)
            pattern += QList<qreal>(pattern);
        pen.setDashPattern(pattern);
    }
    Shape shape;
    shape.path = path;
    shape.pen = pen;
    shape.alpha = color.alphaF();
    submit([this, path, pen] {
        usePathSpace();
        m_painter->strokePath(path, pen);
    }, shape);
}

void PainterCanvas::radial(const QList<QColor> &colors, const QList<double> &locations, geo::Point center, double r0,
                           double r1)
{
    if (colors.isEmpty() || colors.size() != locations.size() || r1 <= r0 || r1 <= 0)
        return;
    const double k = m_painter->device()->devicePixelRatioF() * m_scale; // pixels per point
    // A radius of 100 points at 2 pixels per point gives 402 pixels, two of them spare for the
    // soft edge. Sprites above 4096 a side are not made, which limits one to 64 MiB.
    const int side = int(std::ceil(2 * r1 * k)) + 2;
    if (side > 4096)
        return;

    QByteArray key;
    {
        QDataStream out(&key, QIODevice::WriteOnly);
        for (qsizetype i = 0; i < colors.size(); ++i)
            out << quint64(colors[i].rgba64()) << locations[i];
        // The centre is not part of the key, so the same gradient drawn in several places shares
        // one sprite.
        out << r0 << r1 << k;
    }
    QImage sprite;
    if (const std::optional<KeptPictures::Placed> kept = KeptPictures::gradients().get(key))
        sprite = kept->image;
    if (sprite.isNull()) {
        // Painted once in pixels around the sprite's middle; only the ring between r0 and r1, nothing beyond.
        sprite = QImage(side, side, QImage::Format_ARGB32_Premultiplied);
        sprite.fill(Qt::transparent);
        QPainter p(&sprite);
        p.setRenderHint(QPainter::Antialiasing);
        const QPointF c(side / 2.0, side / 2.0);
        // The focal radius puts location 0 at r0 and location 1 at r1.
        QRadialGradient gradient(c, r1 * k, c, std::max(0.0, r0) * k);
        for (qsizetype i = 0; i < colors.size(); ++i)
            gradient.setColorAt(std::clamp(locations[i], 0.0, 1.0), colors[i]);
        QPainterPath area;
        area.addEllipse(c, r1 * k, r1 * k);
        // Under the path's default odd-even rule the second circle cuts a hole.
        if (r0 > 0)
            area.addEllipse(c, r0 * k, r0 * k);
        p.fillPath(area, QBrush(gradient));
        p.end();
        KeptPictures::gradients().put(key, KeptPictures::Placed{sprite, {}});
    }
    submit([this, sprite, center, k] {
        // Round, so the flip does not matter: centred on the point, upright.
        const QPointF c = m_flip.map(QPointF(center.x, center.y));
        // The sprite covers as many device pixels as it has: 402 pixels at ratio 2 are 201 units
        // wide, half of which is 100.5.
        const double half = sprite.width() / k / 2 * m_scale;
        // The transform is not put back, since each drawing closure sets the one it needs.
        m_painter->setWorldTransform(QTransform());
        m_painter->drawImage(QRectF(c.x() - half, c.y() - half, 2 * half, 2 * half), sprite);
    }, std::nullopt);
}

void PainterCanvas::image(const QImage &picture, const geo::Rect &rect, double alpha)
{
    if (picture.isNull() || rect.isEmpty())
        return;
    const QRectF target = flipped(rect);
    const auto draw = [this, picture, target, alpha] {
        useUprightSpace();
        m_painter->setOpacity(alpha);
        m_painter->drawImage(target, picture);
        m_painter->setOpacity(1);
    };
    if (m_glows.empty() || m_glows.back().color.alpha() == 0) {
        submit(draw, std::nullopt);
        return;
    }
    // A picture's shadow depends only on the picture, its size and the glow, and the ring's icons are
    // drawn with the same ones in every frame: the blurred shadow is kept and laid down again.
    const Glow &glow = m_glows.back();
    // Shapes already waiting must land below this picture and its shadow.
    flush();
    const QRectF placed = m_base.mapRect(target);
    const double dpr = m_painter->device()->devicePixelRatioF();
    // Sizes are rounded to fractions of a pixel so that tiny numeric differences still find the
    // entry: 48 points at ratio 2 are 96 pixels, stored as 6144. The position is left out.
    const KeptPictures::ShadowKey key{picture.cacheKey(),
                        qRound64(placed.width() * dpr * 64),
                        qRound64(placed.height() * dpr * 64),
                        glow.color.rgba(),
                        qRound64(glow.blur * m_scale * dpr * 64),
                        qRound64(alpha * 1000)};
    std::optional<Sprite> sprite;
    if (const std::optional<KeptPictures::Placed> kept = KeptPictures::shadows().get(key))
        sprite = Sprite{kept->image, kept->rect};
    else {
        Shape shape;
        shape.picture = picture;
        shape.rect = target;
        shape.alpha = alpha * glow.color.alphaF();
        // Rendered whole even where it runs off the device, because the kept shadow may be laid
        // down elsewhere later.
        sprite = renderShadow(glow, {shape}, false);
        if (!sprite)
            return draw();
        // Kept relative to the picture's own place.
        sprite->rect.translate(-placed.topLeft());
        KeptPictures::shadows().put(key, KeptPictures::Placed{sprite->image, sprite->rect});
    }
    // A shadow that began 20 units left of its picture is kept at -20 and lands at 280 for a
    // picture at 300.
    drawSprite(Sprite{sprite->image, sprite->rect.translated(placed.topLeft())}, glow);
    draw();
}

void PainterCanvas::icon(const QIcon &icon, const geo::Rect &rect, double alpha)
{
    if (icon.isNull() || rect.isEmpty())
        return;
    // Rendered at the pixels the rect covers, so the icon theme can pick its sharpest size.
    const double k = m_painter->device()->devicePixelRatioF() * m_scale;
    // At least one pixel each way, so a tiny rectangle still yields a picture.
    const QSize pixels(std::max(1, int(std::lround(rect.width() * k))), std::max(1, int(std::lround(rect.height() * k))));
    const QImage picture = KeptPictures::icon(icon, pixels);
    if (picture.isNull())
        return;
    // The kept icon is the same image in every frame, so its cache key also finds its shadow
    // again.
    image(picture, rect, alpha);
}

void PainterCanvas::text(const QStringList &lines, const geo::Rect &box, const QFont &font, const QColor &color,
                         Qt::Alignment alignment)
{
    if (lines.isEmpty())
        return;
    // No shape is passed, so text casts no shadow even while a glow is on.
    submit([this, lines, box = flipped(box), font, color, alignment] {
        useUprightSpace();
        m_painter->setFont(font);
        m_painter->setPen(color);
        const QFontMetricsF fm(font);
        const double lineHeight = TextLayout::lineHeight(font);
        for (qsizetype i = 0; i < lines.size(); ++i) {
            const double w = fm.horizontalAdvance(lines[i]);
            double x = box.left();
            if (alignment & Qt::AlignHCenter)
                x = box.left() + (box.width() - w) / 2;
            else if (alignment & Qt::AlignRight)
                x = box.right() - w;
            // drawText takes the baseline, hence the ascent: with the box top at 10, line height
            // 15 and ascent 11, the second line sits at 36.
            m_painter->drawText(QPointF(x, box.top() + i * lineHeight + fm.ascent()), lines[i]);
        }
    }, std::nullopt);
}

void PainterCanvas::beginGlow(const QColor &color, double blur, geo::Size offset)
{
    // No flush is needed here: submit compares the new glow with the waiting batch once something
    // is drawn.
    m_glows.push_back({color, std::max(0.0, blur), offset});
}

void PainterCanvas::endGlow()
{
    // The batch stays open, so an equal glow that follows directly can still join it. An endGlow
    // too many does nothing.
    if (!m_glows.empty())
        m_glows.pop_back();
}

void PainterCanvas::save()
{
    flush();
    m_painter->save();
}

void PainterCanvas::restore()
{
    // Must come before the painter's restore, or waiting shapes would lose the clip they were
    // issued under.
    flush();
    m_painter->restore();
}

void PainterCanvas::clip(const QPainterPath &path)
{
    flush();
    usePathSpace();
    // A clip already set on the painter is narrowed, never widened. A new layer starts without
    // one; the outer clip takes effect when the layer is laid down.
    m_painter->setClipPath(path, m_painter->hasClipping() ? Qt::IntersectClip : Qt::ReplaceClip);
}

void PainterCanvas::beginLayer(double alpha)
{
    // Waiting shapes belong to the outer painter, so they are drawn before the target changes.
    flush();
    QPaintDevice *device = m_painter->device();
    Layer layer;
    layer.image = std::make_unique<QImage>(pixelSize(device), QImage::Format_ARGB32_Premultiplied);
    // The layer has the device's pixel size and ratio, so the transforms and scale worked out in
    // the constructor hold for it unchanged.
    layer.image->setDevicePixelRatio(device->devicePixelRatioF());
    layer.image->fill(Qt::transparent);
    layer.painter = std::make_unique<QPainter>(layer.image.get());
    layer.painter->setRenderHints(m_painter->renderHints());
    layer.outer = m_painter;
    layer.alpha = alpha;
    // The painter lives on the heap, so this pointer stays valid when the layer moves into the
    // vector.
    m_painter = layer.painter.get();
    m_layers.push_back(std::move(layer));
}

void PainterCanvas::endLayer()
{
    if (m_layers.empty())
        return;
    // Shapes still waiting belong inside the layer and need its painter, which ends below.
    flush();
    Layer layer = std::move(m_layers.back());
    m_layers.pop_back();
    layer.painter->end();
    m_painter = layer.outer;
    m_painter->save();
    // The layer's contents were drawn with the base transform already applied; using it again
    // would move and scale them twice.
    m_painter->setWorldTransform(QTransform());
    m_painter->setOpacity(std::clamp(layer.alpha, 0.0, 1.0));
    m_painter->drawImage(QPointF(0, 0), *layer.image);
    m_painter->restore();
}
