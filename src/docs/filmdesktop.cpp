/*
 * Draws the staged desktop: wallpaper, browser windows, top bar. desktop puts them together back
 * to front on one bitmap, while drawWallpaper and drawTopBar also work on a painter or canvas of
 * the caller's. The wallpaper goes through the QPainter directly, the rest through a Canvas in
 * y-up points. Page pictures and icons that can't be found are left out without an error.
 */
#include "docs/filmdesktop.h"

#include "docs/docspaint.h"
#include "docs/generatedwallpaper.h"
#include "docs/mockwindows.h"
#include "platform/iconlookup.h"
#include "ringview/canvas/draw.h"
#include "ringview/canvas/paintercanvas.h"
#include "ringview/wallpaper.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

namespace LaunchVideo {

namespace {

// The frozen clock of the top bar and the label of its applications menu.
const QString clockText = QStringLiteral("Thu Oct 22  9:41");
const QString appsLabel = QStringLiteral("Applications");
// Made on first use, as a font needs the application object, which doesn't exist yet when
// namespace-level constants are initialised.
const QFont &barFont()
{
    static const QFont font = DocsPaint::font(14, QFont::Medium);
    return font;
}

// A symbolic icon of the theme at `side` points, in the ink colour; null when the theme has none.
QImage symbol(const QString &name, double side, const QColor &ink)
{
    const QIcon icon = platform::iconlookup::theme({name});
    if (icon.isNull())
        return {};
    // Asks for real pixels at ratio 1 and sets the ratio afterwards: 16 points at 2 pixels a point
    // make a 32-pixel picture.
    const int pixels = int(std::lround(side * scale));
    QImage picture = icon.pixmap(QSize(pixels, pixels), 1.0).toImage();
    if (picture.isNull())
        return {};
    picture.setDevicePixelRatio(scale);
    return tinted(picture, ink);
}

// A staged browser window's picture: its page picture, else the drawn page the staged cast shows.
QImage pagePicture(const QString &page, bool dark)
{
    QImage picture = DocsShots::page(page, dark);
    if (!picture.isNull())
        return picture;
    for (const DocsShots::Member &m : DocsShots::cast())
        for (const DocsShots::StagedWindow &w : m.windows)
            if (w.page == page)
                return DocsShots::sketch(w.title, w.sketch, dark);
    return {};
}

} // namespace

// Built once. The key is the page name that desktop is given, the city's in lower case. Frames
// start with their lower-left corner, so the first window reaches from 330 up to 842, below the
// bar's lower edge at 1048.
const QHash<QString, Window> &windows()
{
    static const QHash<QString, Window> table = [] {
        const QString city = DocsShots::city().toLower();
        return QHash<QString, Window>{
            {QStringLiteral("ondrel"), {QStringLiteral("ondrel"), {1010, 330, 820, 512}}},
            {QStringLiteral("ondrel-docs"), {QStringLiteral("ondrel-docs"), {930, 170, 800, 500}}},
            {city, {city, {1080, 440, 760, 475}}},
        };
    }();
    return table;
}

QImage tinted(const QImage &image, const QColor &color)
{
    QImage out(image.size(), QImage::Format_ARGB32_Premultiplied);
    out.setDevicePixelRatio(image.devicePixelRatio());
    out.fill(Qt::transparent);
    QPainter p(&out);
    p.drawImage(QPoint(0, 0), image);
    // SourceAtop keeps the alpha already there, so the colour lands on the drawn shape and not
    // around it; a see-through colour lets some of the image's own show.
    p.setCompositionMode(QPainter::CompositionMode_SourceAtop);
    // The painter works in points here, so the pixel size is divided by the ratio.
    p.fillRect(QRectF(QPointF(0, 0), QSizeF(image.size()) / image.devicePixelRatio()), color);
    return out;
}

void drawWallpaper(QPainter &painter, bool dark)
{
    const qreal ratio = painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
    const QImage generated = Wallpaper::image(dark, QSizeF(width, height) * ratio);
    painter.save();
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    if (!generated.isNull()) {
        // Scaled to cover and centred: a 3840 × 2400 picture gets k = 0.5, becomes 1920 × 1200 and
        // loses 60 points above and below.
        const double k = std::max(width / generated.width(), height / generated.height());
        const QSizeF drawn(generated.width() * k, generated.height() * k);
        painter.drawImage(QRectF(QPointF((width - drawn.width()) / 2, (height - drawn.height()) / 2), drawn), generated);
    } else {
        // Painted in place: a scene's own picture is as large as the backdrop's would be.
        Wallpaper::paint(painter, {width, height}, dark);
    }
    painter.restore();
}

geo::Rect appsMenuButton()
{
    // The menu's symbol (16 points), a gap of 8, its label; 10 points of padding either side.
    const double w = 10 + 16 + 8 + DocsPaint::width(appsLabel, barFont()) + 10;
    return {10, height - menuBarHeight + 3, w, menuBarHeight - 6};
}

void drawTopBar(Canvas &canvas, bool dark)
{
    canvas.fill(Draw::roundedRect({0, height - menuBarHeight, width, menuBarHeight}, 0),
                dark ? Draw::white(0, 0.22) : Draw::white(1, 0.3));
    const QColor ink = dark ? Draw::white(1, 0.95) : Draw::white(0.08, 0.9);
    const double middle = height - menuBarHeight / 2;
    // The lower edge of the line box, which is what textAt takes, not the line the letters stand
    // on.
    const double baseline = middle - DocsPaint::lineHeight(barFont()) / 2; // texts centred on the bar

    // The applications menu on the left, as a button.
    const geo::Rect button = appsMenuButton();
    canvas.fill(Draw::roundedRect(button, button.height() / 2), dark ? Draw::white(1, 0.12) : Draw::white(0, 0.08));
    QImage grid = symbol(QStringLiteral("view-app-grid-symbolic"), 16, ink);
    if (grid.isNull())
        grid = symbol(QStringLiteral("start-here-symbolic"), 16, ink);
    if (!grid.isNull())
        canvas.image(grid, {button.minX() + 10, middle - 8, 16, 16});
    // 34 is 10 of padding, 16 of symbol and 8 of gap, as summed in appsMenuButton; the two must
    // change together.
    DocsPaint::textAt(canvas, appsLabel, {button.minX() + 34, baseline}, barFont(), ink);

    // The clock in the middle.
    const double clockWidth = DocsPaint::width(clockText, barFont());
    DocsPaint::textAt(canvas, clockText, {(width - clockWidth) / 2, baseline}, barFont(), ink);

    // The status symbols on the right, from the edge inwards.
    double x = width - 22;
    for (const char *name : {"battery-level-80-symbolic", "audio-volume-high-symbolic", "network-wireless-signal-excellent-symbolic"}) {
        const QImage s = symbol(QString::fromLatin1(name), 16, ink);
        if (s.isNull())
            continue;
        const double w = s.width() / double(scale), h = s.height() / double(scale);
        // Steps left by the symbol's width, then by the gap: 16-point symbols land at 1882, 1848
        // and 1814. A missing one is skipped before x moves and leaves no hole.
        x -= w;
        canvas.image(s, {x, middle - h / 2, w, h});
        x -= 18;
    }
}

QImage desktop(const QStringList &pages, bool dark)
{
    QImage picture = DocsShots::bitmap({width, height});
    if (picture.isNull())
        return picture;
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    drawWallpaper(painter, dark);
    PainterCanvas canvas(painter, height);
    canvas.drawOnce();
    // Later names lie over earlier ones; a name without a window or a page is passed over.
    for (const QString &name : pages) {
        const auto window = windows().constFind(name);
        if (window == windows().cend())
            continue;
        const QImage page = pagePicture(name, dark);
        if (page.isNull())
            continue;
        const geo::Rect f = window->frame;
        const QPainterPath outline = Draw::roundedRect(f, 11);
        // The dark shape is there to cast the shadow, 24 points downwards as y points up; the page
        // then covers it.
        Draw::glow(canvas, Draw::white(0, 0.55), 60, {0, -24}, [&] { canvas.fill(outline, Draw::white(0.1)); });
        canvas.save();
        canvas.clip(outline);
        canvas.image(page, f, 1);
        // The clip ends before the stroke, whose outer half lies beyond the outline.
        canvas.restore();
        canvas.stroke(outline, Draw::white(1, 0.14), 1, {}, Qt::RoundCap);
    }
    drawTopBar(canvas, dark);
    canvas.finish();
    return picture;
}

} // namespace LaunchVideo
