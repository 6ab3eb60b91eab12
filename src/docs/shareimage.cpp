/*
 * Composes the share card and writes it as a PNG. renderShareImage() stages the dark cast, lets
 * scene() draw the ring over a lake wallpaper with drawOverlay() as the overlay, then scales that
 * picture down to one pixel per point. headline() and applicationIcon() supply drawOverlay() with
 * its text lines and icon. Each failure ends the run with false, and the path is checked before
 * any drawing starts.
 */
#include "docs/shareimage.h"

#include "docs/filmdesktop.h"
#include "docs/scenerender.h"

#include "docs/docsoutput.h"
#include "docs/docspaint.h"
#include "docs/docstexts.h"
#include "docs/logging.h"
#include "ring/brand.h"
#include "ringview/canvas/draw.h"
#include "ringview/looks/lookfactory.h"
#include "ringview/ringview.h"

#include <QColorSpace>
#include <QDir>
#include <QGuiApplication>
#include <QIcon>
#include <QPainter>

#include <cmath>
#include <cstdio>

namespace DocsShots {

namespace ShareImage {

// The comma stays on the first line: "Near, and quick" gives "Near," and "and quick". A text
// without a comma comes back as a single line, which the loop in drawOverlay() handles too.
QStringList headline()
{
    const QString text = DocsTexts::tagline();
    const qsizetype comma = text.indexOf(QLatin1Char(','));
    if (comma < 0)
        return {text};
    return {text.left(comma + 1), text.mid(comma + 1).trimmed()};
}

QImage applicationIcon(double side, const QColor &ink)
{
    const int pixels = int(std::lround(side * scale));
    const QIcon installed = QIcon::fromTheme(QGuiApplication::desktopFileName());
    // The themed icon keeps its own colours; only the fallback mark is tinted below. Both can
    // yield a null image, which is returned before tinting.
    QImage picture = installed.isNull() ? Brand::menuBarImage(pixels / 18.0) : installed.pixmap(pixels, pixels).toImage();
    if (picture.isNull())
        return picture;
    picture.setDevicePixelRatio(scale);
    return installed.isNull() ? LaunchVideo::tinted(picture, ink) : picture;
}

void drawOverlay(Canvas &canvas)
{
    using namespace ShareImage;
    // Without an icon the texts are still drawn and its square stays empty.
    const QImage icon = applicationIcon(iconRect.width(), Draw::white(1));
    if (!icon.isNull())
        canvas.image(icon, iconRect);
    DocsPaint::textAt(canvas, Brand::name(), nameOrigin, DocsPaint::font(32, QFont::Bold), Draw::white(1));

    QFont big = DocsPaint::font(66, QFont::Bold);
    big.setLetterSpacing(QFont::AbsoluteSpacing, -1.5);
    const double lineHeight = DocsPaint::lineHeight(big);
    // Lines are stacked downwards while y points up, so each box starts one line height below
    // `top`. With a line height of 80 the first spans 350 to 430; the spacing of -6 then puts
    // `top` at 356, so the second overlaps it by 6 points.
    double top = headlineRect.maxY();
    for (const QString &line : headline()) {
        canvas.text({line}, {headlineRect.minX(), top - lineHeight, headlineRect.width(), lineHeight}, big, Draw::white(1),
                    Qt::AlignLeft);
        top -= lineHeight + headlineLineSpacing;
    }
    DocsPaint::textAt(canvas, DocsTexts::hint(), hintOrigin, DocsPaint::font(25, QFont::Medium), Draw::white(1, 0.72));
    DocsPaint::textAt(canvas, DocsTexts::footer(), footerOrigin, DocsPaint::font(21, QFont::Medium), Draw::white(1, 0.55));
}

} // namespace ShareImage

bool renderShareImage(const QString &path)
{
    using namespace ShareImage;
    if (!DocsOutput::mayWrite(path))
        return false;
    const Staged staged = stage(true);
    SceneOptions options;
    options.size = size;
    options.center = ringCenter;
    options.wallpaper = lakeWallpaper(size);
    options.overlay = drawOverlay;
    const QImage picture = scene(staged, LookRef(makeLook(RingStyle::glass, RingBackground::none, true)), true, options,
                                 [&staged](RingView &view) {
                                     // scene() calls this before it returns, so holding `staged`
                                     // by reference is fine.
                                     view.setShowsThumbnails(true);
                                     view.setWindowLayout(WindowLayout::arc);
                                     // Replaces the bounds scene() set from the whole picture.
                                     // This area starts at x 560, which keeps the chips towards
                                     // the ring's side of the card.
                                     view.setPlacementBounds(chipsArea);
                                     // Slot 1 is the browser in cast(), the app scene() also marks
                                     // as frontmost. Reordering the cast would change whose
                                     // windows are fanned out here.
                                     const std::optional<qint32> pid = staged.apps.value(1).pid();
                                     if (pid)
                                         if (const auto chips = WindowChip::chips(*pid, staged.windows, staged.counts(), true))
                                             view.showChips(*chips, 1, false);
                                     view.setSelectedApp(1);
                                 });

    // The scene has `scale` pixels per point, while the card is exactly 1200×630 pixels, so the
    // picture is redrawn into a second image.
    QImage card(size.toSize(), QImage::Format_ARGB32_Premultiplied);
    if (picture.isNull() || card.isNull()) {
        std::fprintf(stderr, "could not write %s: the card could not be drawn\n", qPrintable(path));
        return false;
    }
    card.setColorSpace(QColorSpace::SRgb);
    {
        QPainter p(&card);
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        QImage source = picture;
        source.setDevicePixelRatio(1);
        p.drawImage(QRectF(QPointF(0, 0), size), source);
    }
    if (!DocsOutput::writeImage(card, path, "png"))
        return false;
    std::printf("wrote %s\n", qPrintable(path));
    std::fflush(stdout);
    return true;
}

} // namespace DocsShots
