/*
 * Draws the cover and writes it to disk. renderCover settles the format and the permission to
 * write first, then sets up a ring on the staged desktop and paints in layers: desktop, dotted
 * trip with its caption, backdrop, ring with its caption, pointer. The layers share one canvas in
 * points, which is scaled to the final pixels only at the end. Positions have y upwards and are
 * flipped where the painter is used directly.
 */
#include "docs/cover.h"

#include "docs/docsoutput.h"
#include "docs/docspaint.h"
#include "docs/filmdesktop.h"
#include "docs/filmscript.h"
#include "docs/logging.h"
#include "docs/opening.h"
#include "ringview/canvas/draw.h"
#include "ringview/canvas/paintercanvas.h"
#include "ringview/looks/lookfactory.h"
#include "ringview/ringview.h"

#include <QColorSpace>
#include <QFileInfo>
#include <QFontDatabase>
#include <QPainter>

#include <cstdio>

namespace LaunchVideo {

namespace {

// The ring's centre in points, y upwards. The ring, the start of the trip, the second caption and
// the pointer are all placed from it, so they move together.
const geo::Point coverCenter{560, 620};

// The hand-lettered face of the captions where one is installed, else the interface face in bold.
QFont captionFont()
{
    // The first installed family in the list wins, each with a size of its own.
    const QStringList families = QFontDatabase::families();
    for (const auto &[family, size] : {std::pair{QStringLiteral("Bradley Hand"), 46.0}, std::pair{QStringLiteral("Marker Felt"), 44.0}})
        if (families.contains(family)) {
            // Only the family is replaced; size and weight stay as DocsPaint::font set them.
            QFont f = DocsPaint::font(size, QFont::Bold);
            f.setFamilies({family});
            return f;
        }
    return DocsPaint::font(40, QFont::Bold);
}

} // namespace

const char *coverFormat(const QString &path)
{
    // Only what follows the last dot counts, so "cover.v2" has the extension "v2" and is refused,
    // while "cover.v2.PNG" is a PNG.
    const QString suffix = QFileInfo(path).suffix().toLower();
    if (suffix == QLatin1String("png"))
        return "png";
    if (suffix.isEmpty() || suffix == QLatin1String("jpg") || suffix == QLatin1String("jpeg"))
        return "jpg";
    return nullptr;
}

geo::Point coverTripEnd()
{
    // With y upwards minY is the button's lower edge, so the line ends 12 points below it.
    const geo::Rect button = appsMenuButton();
    return {button.midX(), button.minY() - 12};
}

bool renderCover(const QString &path, bool dark)
{
    const char *format = coverFormat(path);
    if (!format) {
        DocsOutput::refuse(path, QStringLiteral("a cover is written as JPEG (.jpg, .jpeg) or PNG (.png), and .%1 is neither")
                                     .arg(QFileInfo(path).suffix()));
        return false;
    }
    if (!DocsOutput::mayWrite(path))
        return false;
    const DocsShots::Staged staged = DocsShots::stage(dark);
    const QImage scene = desktop(sceneA(), dark);
    Opening opening(staged, coverCenter, 0, 100);
    RingView &view = opening.view();
    view.setLook(LookRef(makeLook(RingStyle::glass, RingBackground::none, dark)));
    view.setDark(dark);
    view.setSelectedApp(1);
    // Index 1 is the app selected above, so the windows fan out from its place. Without a process
    // or windows to show, the cover is still drawn, with no pointer.
    if (const std::optional<qint32> pid = staged.apps.value(1).pid())
        if (const auto chips = WindowChip::chips(*pid, staged.windows, staged.counts(), true))
            view.showChips(*chips, 1, false);
    view.setSelectedChip(1);
    const RingViewState &state = view.state();
    const double outer = state.layout.outerRadius();
    const QColor ink = dark ? Draw::white(1) : QColor::fromRgbF(0.16f, 0.12f, 0.24f);
    const QFont caption = captionFont();

    QImage canvasImage = DocsShots::bitmap({width, height});
    QImage out(1600, 900, QImage::Format_ARGB32_Premultiplied);
    // Checked before any painter is opened, as a QPainter cannot paint on a null image.
    if (scene.isNull() || canvasImage.isNull() || out.isNull()) {
        std::fprintf(stderr, "could not write %s: the cover could not be drawn\n", qPrintable(path));
        return false;
    }
    {
        QPainter painter(&canvasImage);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawImage(QRectF(0, 0, width, height), scene);
        {
            PainterCanvas canvas(painter, height);
            // From the ring's upper left, clear of the fanned-out windows and of the second caption, across to
            // the screen's left edge and up to the applications menu in the corner of the top bar.
            const geo::Point end = coverTripEnd();
            QPainterPath trip;
            // The factors 0.866 and 0.5 are the cosine and sine of 30°, which puts the start on
            // the ring's edge at its upper left, then 12 points further left and 6 up. With an
            // outer radius of 200 that is about (374.8, 726).
            trip.moveTo(coverCenter.x - outer * 0.866 - 12, coverCenter.y + outer * 0.5 + 6);
            trip.cubicTo(280, 770, end.x - 10, 860, end.x, end.y);
            canvas.stroke(trip, Draw::withAlpha(ink, 0.7), 5, {2, 16}, Qt::RoundCap);
            DocsPaint::textAt(canvas, QStringLiteral("the trip to the menu"), {150, 940}, caption, Draw::withAlpha(ink, 0.85));
        }
        // No blurred desktop is passed, so drawBackdrop blurs the scene itself. The scene lacks
        // the dotted line, which therefore never shows in the blur.
        DocsShots::drawBackdrop(*state.look, state, scene, {}, 1, dark, painter);
        PainterCanvas::paintSerially([&] {
            PainterCanvas ring(painter, height);
            view.drawFrame(ring);
            DocsPaint::textAt(ring, QStringLiteral("…or a flick"), {coverCenter.x - outer - 290, 630}, caption, ink);
        });
        // Chip 1 is selected even when fewer than two are shown, so the index is checked before
        // use.
        if (state.selectedChip && *state.selectedChip < view.chips().size()) {
            const geo::Point c = view.chips()[*state.selectedChip].frame.center();
            // The pointer aims 92% of the way from the ring's centre to the window's: 276 points
            // out for a window 300 away.
            const geo::Point aim = (c - coverCenter) * 0.92 + coverCenter;
            QPointF hot;
            const QImage arrow = DocsPaint::arrow(1.4, &hot);
            // Subtracting the hot spot puts the arrow's tip, not its corner, on the aim.
            painter.drawImage(QPointF(aim.x - hot.x(), height - aim.y - hot.y()), arrow);
        }
    }
    out.setColorSpace(QColorSpace::SRgb);
    {
        QPainter p(&out);
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        QImage source = canvasImage;
        // The copy's ratio is reset so that its pixels count one to one; the canvas keeps its own.
        source.setDevicePixelRatio(1);
        p.drawImage(QRectF(0, 0, 1600, 900), source);
    }
    const bool jpeg = qstrcmp(format, "jpg") == 0;
    // The opaque format suits JPEG, which has no alpha. The quality is 90 for JPEG and -1, Qt's
    // default, for PNG.
    if (!DocsOutput::writeImage(out.convertToFormat(QImage::Format_RGB32), path, format, jpeg ? 90 : -1))
        return false;
    std::printf("wrote %s\n", qPrintable(path));
    // Flushed so the line appears at once even when the output is a pipe.
    std::fflush(stdout);
    return true;
}

} // namespace LaunchVideo
