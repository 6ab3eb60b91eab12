#include "docs/endcard.h"

#include "docs/docspaint.h"
#include "docs/docstexts.h"
#include "docs/filmdesktop.h"
#include "docs/shareimage.h"
#include "ring/brand.h"
#include "ringview/canvas/draw.h"
#include "ringview/canvas/paintercanvas.h"

#include <QPainter>

namespace LaunchVideo {

QImage endCardImage(bool dark)
{
    QImage card = DocsShots::bitmap({width, height});
    if (card.isNull())
        return card;
    QPainter painter(&card);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    drawWallpaper(painter, dark);
    PainterCanvas canvas(painter, height);
    canvas.drawOnce();
    const QColor ink = dark ? Draw::white(1) : QColor::fromRgbF(0.14f, 0.1f, 0.2f);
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
    return card;
}

} // namespace LaunchVideo
