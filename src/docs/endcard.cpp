/*
 * Paints the film's closing card. paintCard lays out the whole card in canvas points, and both
 * entry points use it: endCardImage once on a full-size picture, endCardCovering once per band, on
 * a strip that is scaled down and put in its place.
 */
#include "docs/endcard.h"

#include "docs/docspaint.h"
#include "docs/docstexts.h"
#include "docs/filmdesktop.h"
#include "docs/shareimage.h"
#include "ring/brand.h"
#include "ringview/canvas/draw.h"
#include "ringview/canvas/paintercanvas.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

namespace LaunchVideo {

namespace {

// The card in points over the canvas, y down.
void paintCard(QPainter &painter, bool dark)
{
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    drawWallpaper(painter, dark);
    PainterCanvas canvas(painter, height);
    canvas.drawOnce();
    const QColor ink = dark ? Draw::white(1) : QColor::fromRgbF(0.14f, 0.1f, 0.2f);
    // Centred by hand, (1920 - 160) / 2 = 880; without an icon the texts keep their places.
    const QImage icon = DocsShots::ShareImage::applicationIcon(160, ink);
    if (!icon.isNull())
        canvas.image(icon, {880, 620, 160, 160}, 1);
    QFont name = DocsPaint::font(64, QFont::Bold);
    name.setLetterSpacing(QFont::AbsoluteSpacing, -1);
    DocsPaint::textIn(canvas, Brand::name(), {0, 520, width, 80}, name, ink, Qt::AlignHCenter);
    DocsPaint::textIn(canvas, DocsTexts::tagline(), {0, 450, width, 60}, DocsPaint::font(40, QFont::Medium),
                      Draw::withAlpha(ink, 0.8), Qt::AlignHCenter);
    DocsPaint::textIn(canvas, DocsTexts::webAddress(), {0, 360, width, 44}, DocsPaint::font(30, QFont::DemiBold),
                      Draw::withAlpha(ink, 0.6), Qt::AlignHCenter);
    canvas.finish();
}

} // namespace

QImage endCardImage(bool dark)
{
    QImage card = DocsShots::bitmap({width, height});
    if (card.isNull())
        return card;
    QPainter painter(&card);
    paintCard(painter, dark);
    return card;
}

QImage endCardCovering(bool dark, QSize frame)
{
    constexpr int bands = 8; // of 135 points: whole pixels at the card's size and at half of it
    // For a 1080 × 1350 frame s is max(0.281, 0.625) = 0.625 and the picture 2400 × 1350, wider
    // than the frame.
    const double s = std::max(frame.width() / (width * scale), frame.height() / (height * scale));
    const QSize held(int(std::lround(width * scale * s)), int(std::lround(height * scale * s)));
    QImage card(held, QImage::Format_ARGB32_Premultiplied);
    if (card.isNull() || held.isEmpty())
        return {};
    QPainter out(&card);
    // The new picture's pixels are uninitialised, so the bands must replace them, not blend with
    // them.
    out.setCompositionMode(QPainter::CompositionMode_Source);
    for (int i = 0; i < bands; ++i) {
        const double top = height * i / bands, bottom = height * (i + 1) / bands;
        QImage band = DocsShots::bitmap({width, bottom - top});
        if (band.isNull())
            return {};
        {
            QPainter painter(&band);
            // Moves the band's top to the strip's origin; the rest of the card falls outside. The
            // inner block ends the painter before the band is read.
            painter.translate(0, -top);
            paintCard(painter, dark);
        }
        // Neighbouring bands round the same shared edge, so they meet without a gap: with s =
        // 0.625 the first fills rows 0 to 168 and the next starts at 169.
        const int y0 = int(std::lround(top * scale * s)), y1 = int(std::lround(bottom * scale * s));
        QImage scaled = band.scaled(held.width(), y1 - y0, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        // A ratio above 1 would make drawImage shrink the band.
        scaled.setDevicePixelRatio(1);
        out.drawImage(QPoint(0, y0), scaled);
    }
    return card;
}

} // namespace LaunchVideo
