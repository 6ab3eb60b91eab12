/*
 * Draws a still picture of the ring and writes pictures to disk. scene() configures a fresh
 * RingView, paints desktop, backdrop, ring and overlay onto one bitmap and, when asked, cuts it to
 * the rectangle that cropArea() computes; save() turns a finished picture into a file. Geometry is
 * in points with y up while the bitmap counts pixels with y down, so the crop converts between the
 * two. Generated desktops stay in a static cache that has no lock, which ties scene() to one
 * thread.
 */
#include "docs/scenerender.h"

#include "docs/docsoutput.h"
#include "docs/logging.h"
#include "ringview/canvas/paintercanvas.h"
#include "ringview/ringlayout.h"
#include "ringview/ringview.h"

#include <QColorSpace>
#include <QDir>
#include <QHash>
#include <QPainter>

#include <cmath>
#include <cstdio>

namespace DocsShots {

namespace {

// The staged browser: the app every scene draws as the one in front.
constexpr qint32 frontmostPID = 9002;

// Every picture of one size and appearance stands on the same desktop: it is drawn and blurred once.
struct Desktop {
    QImage picture;
    QImage blurred;
};

// The reference points into the cache and holds only until a later call inserts or clears entries,
// so scene() copies the Desktop at once.
const Desktop &generatedDesktop(QSizeF size, bool dark)
{
    static QHash<QString, Desktop> desktops;
    // A dark 1240 by 820 desktop gets the key "1240x820-1".
    const QString key = QStringLiteral("%1x%2-%3").arg(size.width()).arg(size.height()).arg(dark);
    auto found = desktops.find(key);
    if (found == desktops.end()) {
        // The test runs before the insert, so the cache holds up to nine desktops; a tenth
        // distinct key empties it first.
        if (desktops.size() > 8)
            desktops.clear();
        Desktop d;
        d.picture = wallpaper(size, dark);
        d.blurred = blur(d.picture);
        found = desktops.insert(key, d);
    }
    return *found;
}

} // namespace

CropArea cropArea(const RingView &view, double margin)
{
    const RingViewState &s = view.state();
    geo::Rect r = s.ringRect();
    if (!view.chips().isEmpty()) {
        r = r.united(view.chipsBounds());
        // The selected index is checked against the current chips before it is used, so a stale
        // selection adds nothing to the crop.
        if (s.selectedChip && *s.selectedChip >= 0 && *s.selectedChip < view.chips().size() && s.showsThumbnails)
            r = r.united(view.magnifiedFrame(*s.selectedChip));
    }
    // A negative inset grows the rectangle. Clipping comes after the growth, so near an edge the
    // margin is cut short instead of reaching past the view.
    r = r.insetBy(-margin, -margin).intersected(s.bounds);
    if (r.isEmpty())
        return {0, 0, 0, 0};
    // Both edges round outwards: minX 10.4 and maxX 20.2 give x 10 and width 11.
    const double x0 = std::floor(r.minX()), y0 = std::floor(r.minY());
    return {x0, y0, std::ceil(r.maxX()) - x0, std::ceil(r.maxY()) - y0};
}

QImage scene(const Staged &staged, LookRef look, bool dark, const SceneOptions &o,
             const std::function<void(RingView &)> &setUp)
{
    const double w = o.size.width(), h = o.size.height();
    RingView view;
    view.resize(int(std::ceil(w)), int(std::ceil(h)));
    view.setApps(staged.apps);
    view.setLayout(RingLayout(int(staged.apps.size()), 1));
    view.setRingCenter(o.center ? geo::Point{o.center->x(), o.center->y()} : geo::Point{w / 2, h / 2});
    view.setPlacementBounds(geo::Rect{0, 0, w, h}.insetBy(16, 16));
    view.setLook(std::move(look));
    view.setDark(dark);
    view.setReduceMotion(true);
    view.setFrontmostPID(frontmostPID);
    view.setWindowCounts(staged.slotCounts());
    view.setThumbnail([images = staged.images](quint32 id) { return images.value(id); });
    // Runs after the defaults above, so a caller can override them, as renderShareImage() does
    // with the placement bounds.
    if (setUp)
        setUp(view);

    // With a caller's wallpaper `blurred` stays null and is passed to drawBackdrop() that way.
    Desktop desktop;
    if (o.wallpaper.isNull())
        desktop = generatedDesktop(o.size, dark);
    else
        desktop.picture = o.wallpaper;

    QImage canvas = bitmap(o.size);
    if (canvas.isNull()) {
        qCWarning(lcDocs) << "no picture of" << o.size << "points";
        return {};
    }
    {
        // The enclosing block ends the painter before the canvas is copied or returned. Inside it
        // the order is the stacking: desktop, backdrop, ring, overlay.
        QPainter painter(&canvas);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.drawImage(QRectF(0, 0, w, h), desktop.picture);
        const RingViewState &state = view.state();
        drawBackdrop(*state.look, state, desktop.picture, desktop.blurred, 1, dark, painter);
        PainterCanvas::paintSerially([&] {
            PainterCanvas ring(painter, h);
            view.drawFrame(ring);
            if (o.overlay)
                o.overlay(ring);
        });
    }
    if (!o.crop)
        return canvas;

    const CropArea r = cropArea(view, o.margin);
    if (r.width <= 0 || r.height <= 0) {
        qCWarning(lcDocs) << "the ring lies outside the picture; nothing to crop to";
        return {};
    }
    // Flips y, since the image's rows count from the top: with h 820, r.y 100 and r.height 600 the
    // cut starts 120 points down, then everything is multiplied by `scale`.
    QImage cropped = canvas.copy(QRect(int(std::lround(r.x * scale)), int(std::lround((h - r.y - r.height) * scale)),
                                       int(std::lround(r.width * scale)), int(std::lround(r.height * scale))));
    cropped.setDevicePixelRatio(scale);
    return cropped;
}

bool save(const QImage &image, const QString &dir, const QString &name, bool photo, int maxWidth)
{
    const QString file = name + (photo ? QStringLiteral(".jpg") : QStringLiteral(".png"));
    const QString path = QDir(dir).filePath(file);
    if (image.isNull()) {
        std::fprintf(stderr, "could not write %s: there is no picture\n", qPrintable(path));
        return false;
    }
    // Changes below apply to this copy; the caller's image keeps its size, format and pixel ratio.
    QImage out = image;
    out.setDevicePixelRatio(1);
    if (photo) {
        if (maxWidth > 0 && maxWidth < out.width()) {
            // Keeps the proportions: 2480×1640 at a limit of 1600 becomes 1600×1058. The product
            // is taken in 64 bits so it can't overflow, and a very flat picture keeps at least one
            // row.
            const int height = std::max(1, int(qint64(out.height()) * maxWidth / out.width()));
            out = out.scaled(maxWidth, height, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        }
        // JPEG has no alpha channel, so the picture is made opaque first.
        out = out.convertToFormat(QImage::Format_RGB32);
    }
    if (!DocsOutput::writeImage(out, path, photo ? "jpg" : "png", photo ? 86 : -1))
        return false;
    std::printf("wrote %s (%d×%d)\n", qPrintable(file), out.width(), out.height());
    std::fflush(stdout);
    return true;
}

} // namespace DocsShots
