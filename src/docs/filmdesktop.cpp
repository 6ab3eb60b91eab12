#include "docs/launchvideo.h"

#include "docs/docspaint.h"
#include "docs/generatedwallpaper.h"
#include "platform/iconlookup.h"
#include "ringview/canvas/draw.h"
#include "ringview/canvas/paintercanvas.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

namespace LaunchVideo {

namespace {

// The browser's menus, its own name first, and the frozen clock.
const QStringList &menuTitles()
{
    static const QStringList titles{QStringLiteral("Web Browser"), QStringLiteral("File"), QStringLiteral("Edit"),
                                    QStringLiteral("View"), QStringLiteral("History"), QStringLiteral("Bookmarks"),
                                    QStringLiteral("Window"), QStringLiteral("Help")};
    return titles;
}
const QString clockText = QStringLiteral("Thu Oct 22  9:41 AM");

// A symbolic icon of the theme at `side` points, in the ink colour; null when the theme has none.
QImage symbol(const QString &name, double side, const QColor &ink)
{
    const QIcon icon = platform::iconlookup::theme({name});
    if (icon.isNull())
        return {};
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
    p.setCompositionMode(QPainter::CompositionMode_SourceAtop);
    p.fillRect(QRectF(QPointF(0, 0), QSizeF(image.size()) / image.devicePixelRatio()), color);
    return out;
}

void drawWallpaper(QPainter &painter, bool dark)
{
    const QImage generated = Wallpaper::image(dark);
    painter.save();
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    if (!generated.isNull()) {
        const double k = std::max(width / generated.width(), height / generated.height());
        const QSizeF drawn(generated.width() * k, generated.height() * k);
        painter.drawImage(QRectF(QPointF((width - drawn.width()) / 2, (height - drawn.height()) / 2), drawn), generated);
    } else {
        painter.drawImage(QRectF(0, 0, width, height), DocsShots::wallpaper({width, height}, dark));
    }
    painter.restore();
}

void drawMenuBar(Canvas &canvas, bool dark)
{
    canvas.fill(Draw::roundedRect({0, height - menuBarHeight, width, menuBarHeight}, 0),
                dark ? Draw::white(0, 0.22) : Draw::white(1, 0.3));
    const QColor ink = dark ? Draw::white(1, 0.95) : Draw::white(0.08, 0.9);
    const double baseline = height - menuBarHeight + 7;

    const QImage logo = symbol(QStringLiteral("start-here-symbolic"), 16, ink);
    if (!logo.isNull())
        canvas.image(logo, {22, 1054, 15, 18});
    double x = 58;
    for (qsizetype i = 0; i < menuTitles().size(); ++i) {
        const QFont font = DocsPaint::font(14, i == 0 ? QFont::Bold : QFont::Medium);
        DocsPaint::textAt(canvas, menuTitles()[i], {x, baseline}, font, ink);
        x += DocsPaint::width(menuTitles()[i], font) + 22;
    }
    const QFont clockFont = DocsPaint::font(14, QFont::Medium);
    const double clockLeft = 1898 - DocsPaint::width(clockText, clockFont);
    DocsPaint::textAt(canvas, clockText, {clockLeft, baseline}, clockFont, ink);

    x = clockLeft - 34;
    for (const char *name : {"network-wireless-signal-excellent-symbolic", "battery-level-80-symbolic", "system-search-symbolic"}) {
        const QImage s = symbol(QString::fromLatin1(name), 16, ink);
        if (s.isNull())
            continue;
        const double w = s.width() / double(scale), h = s.height() / double(scale);
        canvas.image(s, {x, 1064 - h / 2, w, h});
        x -= w + 18;
    }
}

geo::Rect dockPlate(int count, double drop)
{
    const double w = dockIcon * count + 8.0 * (count - 1) + 20 + 18;
    return {(width - w) / 2, 8 - drop, w, 80};
}

void drawDock(const QList<RingApp> &apps, double drop, bool dark, Canvas &canvas)
{
    const int n = int(apps.size());
    const geo::Rect plate = dockPlate(n, drop);
    const QPainterPath shape = Draw::roundedRect(plate, 24);
    canvas.fill(shape, Draw::white(1, dark ? 0.16 : 0.4));
    canvas.stroke(shape, Draw::white(1, dark ? 0.28 : 0.6), 1);
    const double y0 = plate.minY();
    double l = plate.minX() + 10;
    for (int i = 0; i < n; ++i) {
        if (i == n - 2) {
            canvas.fill(Draw::roundedRect({l + 4, y0 + 14, 1, 52}, 0), dark ? Draw::white(1, 0.3) : Draw::white(0, 0.18));
            l += 18;
        }
        const RingApp &app = apps[i];
        if (!app.icon.isNull())
            canvas.icon(app.icon, {l, y0 + 10, dockIcon, dockIcon});
        if (app.isRunning() && app.isApp())
            canvas.fill(Draw::circle({l + 30, y0 + 5}, 2), dark ? Draw::white(1, 0.85) : Draw::white(0, 0.6));
        l += 68;
    }
}

QImage desktop(const QStringList &pages, bool dock, const QList<RingApp> &apps, bool dark)
{
    QImage picture = DocsShots::bitmap({width, height});
    if (picture.isNull())
        return picture;
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    drawWallpaper(painter, dark);
    PainterCanvas canvas(painter, height);
    for (const QString &name : pages) {
        const auto window = windows().constFind(name);
        if (window == windows().cend())
            continue;
        const QImage page = pagePicture(name, dark);
        if (page.isNull())
            continue;
        const geo::Rect f = window->frame;
        const QPainterPath outline = Draw::roundedRect(f, 11);
        Draw::glow(canvas, Draw::white(0, 0.55), 60, {0, -24}, [&] { canvas.fill(outline, Draw::white(0.1)); });
        canvas.save();
        canvas.clip(outline);
        canvas.image(page, f, 1);
        canvas.restore();
        canvas.stroke(outline, Draw::white(1, 0.14), 1, {}, Qt::RoundCap);
    }
    drawMenuBar(canvas, dark);
    if (dock)
        drawDock(apps, 0, dark, canvas);
    canvas.finish();
    return picture;
}

} // namespace LaunchVideo
