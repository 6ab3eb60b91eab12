#include "drop/actiontile.h"

#include "drop/logging.h"

#include <QFile>
#include <QFontMetricsF>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPainterPathStroker>

#include <cmath>

// The bundled symbols are compiled into the library; a static library needs its resources pulled in by
// hand. Q_INIT_RESOURCE must stand outside a namespace.
static void initSymbols()
{
    static const bool done = [] {
        Q_INIT_RESOURCE(drop_symbols);
        return true;
    }();
    (void)done;
}

namespace ActionTile {

namespace {

QColor withAlpha(QColor colour, double alpha)
{
    colour.setAlphaF(float(alpha));
    return colour;
}

// A gradient from `top` at the plate's top edge to `bottom` at its bottom edge.
QLinearGradient vertical(const QRectF &r, const QColor &top, const QColor &bottom)
{
    QLinearGradient g(r.topLeft(), r.bottomLeft());
    g.setColorAt(0, top);
    g.setColorAt(1, bottom);
    return g;
}

QFont heavy(int size)
{
    QFont font;
    font.setWeight(QFont::Black);
    font.setPixelSize(size);
    return font;
}

// The symbol drawn in one colour into `box`.
void paintSymbol(QPainter &p, const QString &name, const QColor &colour, const QRectF &box)
{
    const QTransform t = p.worldTransform();
    const int pixels = std::max(1, int(std::ceil(std::max(box.width() * std::abs(t.m11()), box.height() * std::abs(t.m22())))));
    const QImage image = symbolImage(name, colour, pixels);
    if (!image.isNull())
        p.drawImage(box, image);
}

} // namespace

int fittingSize(const QString &text, int start, double width)
{
    int size = start;
    while (size > 15 && QFontMetricsF(heavy(size)).horizontalAdvance(text) > width)
        --size;
    return size;
}

QIcon symbol(const QString &name)
{
    initSymbols();
    const QString path = QStringLiteral(":/drop/symbols/%1.svg").arg(name);
    if (name.isEmpty() || !QFile::exists(path))
        return {};
    return QIcon(path);
}

QImage symbolImage(const QString &name, const QColor &colour, int pixels)
{
    const QIcon icon = symbol(name);
    if (icon.isNull())
        return {};
    QImage image = icon.pixmap(QSize(pixels, pixels), 1.0).toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
    if (image.isNull()) {
        qCWarning(lcDrop) << "symbol could not be drawn (no SVG icon engine?):" << name;
        return {};
    }
    // The symbol's own strokes are black; keep their coverage and give them the colour.
    QPainter tint(&image);
    tint.setCompositionMode(QPainter::CompositionMode_SourceIn);
    tint.fillRect(image.rect(), colour);
    return image;
}

void draw(QPainter &p, const Ingredients &tile)
{
    if (!p.isActive())
        return;
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    const bool dark = tile.dark;
    const QColor t = tile.tint.toRgb();
    const QRectF r(8, 8, 112, 112);
    const double k = 0.26 * r.width();
    QPainterPath plate;
    plate.addRoundedRect(r, k, k);

    // Body with its soft shadow below: the shadow as a few widening, fading copies of the plate.
    const double shadow = dark ? 0.45 : 0.18;
    for (int i = 4; i >= 1; --i) {
        QPainterPath spread;
        const double grow = 2.0 * i;
        spread.addRoundedRect(r.adjusted(-grow, -grow, grow, grow).translated(0, 3), k + grow, k + grow);
        p.fillPath(spread, QColor::fromRgbF(0, 0, 0, float(shadow / 6.0)));
    }
    p.fillPath(plate, dark ? QColor::fromRgbF(0.1f, 0.1f, 0.1f, 0.35f) : QColor::fromRgbF(1, 1, 1, 0.32f));
    // Tint, then sheen.
    p.fillPath(plate, vertical(r, withAlpha(t, 0.3), withAlpha(t, dark ? 0.16 : 0.18)));
    p.fillPath(plate, vertical(r, withAlpha(Qt::white, dark ? 0.16 : 0.3), withAlpha(Qt::white, dark ? 0.04 : 0.08)));
    // Highlight: a wide oval over the upper part of the plate.
    p.save();
    p.setClipPath(plate);
    const QRectF oval(r.left() - 0.2 * r.width(), r.center().y() - 0.98 * r.height(), 1.4 * r.width(), 0.9 * r.height());
    QPainterPath highlight;
    highlight.addEllipse(oval);
    p.fillPath(highlight, vertical(oval, withAlpha(Qt::white, dark ? 0.1 : 0.22), withAlpha(Qt::white, 0)));
    p.restore();
    // Rim: a 1.5-point outline, bright at the top and fading downwards.
    QPainterPath rimLine;
    rimLine.addRoundedRect(r.adjusted(0.75, 0.75, -0.75, -0.75), k - 0.75, k - 0.75);
    QPainterPathStroker stroker;
    stroker.setWidth(1.5);
    p.fillPath(stroker.createStroke(rimLine),
               vertical(r, withAlpha(Qt::white, dark ? 0.55 : 0.95), withAlpha(Qt::white, dark ? 0.12 : 0.35)));

    // Foreground: white in the dark; the tint darkened by 42 % in the light.
    const QColor f = dark ? QColor(Qt::white) : QColor::fromRgbF(t.redF() * 0.58f, t.greenF() * 0.58f, t.blueF() * 0.58f);
    const QPointF centre = r.center();
    if (!tile.label.isEmpty() && tile.symbol.isEmpty()) {
        p.setFont(heavy(fittingSize(tile.label, 40, r.width() - 18)));
        p.setPen(f);
        const QRectF bounds = QFontMetricsF(p.font()).tightBoundingRect(tile.label);
        p.drawText(centre - bounds.center(), tile.label);
    } else if (tile.wordFirst && !tile.label.isEmpty()) {
        p.setFont(heavy(fittingSize(tile.label, 36, r.width() - 18)));
        p.setPen(f);
        const double width = QFontMetricsF(p.font()).horizontalAdvance(tile.label);
        p.drawText(QPointF(centre.x() - width / 2, centre.y() - 2), tile.label);
        paintSymbol(p, tile.symbol, f, QRectF(centre.x() - 14, centre.y() + 6, 28, 28));
    } else if (!tile.symbol.isEmpty()) {
        paintSymbol(p, tile.symbol, f, QRectF(centre.x() - 26, centre.y() - 26, 52, 52));
    }
    p.restore();
}

QImage image(const Ingredients &tile, int pixels)
{
    QImage picture(pixels, pixels, QImage::Format_ARGB32_Premultiplied);
    picture.fill(Qt::transparent);
    QPainter p(&picture);
    p.scale(pixels / 128.0, pixels / 128.0);
    draw(p, tile);
    return picture;
}

} // namespace ActionTile
