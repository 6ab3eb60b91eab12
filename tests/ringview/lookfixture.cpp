/*
 * Draws a ring frame through a look with no view involved. The scene function takes its entries
 * from apps and its measures from RingLayout, drawFrame makes the look's calls slot by slot, and
 * render wraps that in a painter on a picture. The process ids set in apps and the frontmost id
 * set in scene must agree for the front mark to appear.
 */
#include "lookfixture.h"

#include "ringview/canvas/paintercanvas.h"

#include <QPainter>
#include <QPixmap>

#include <cmath>

namespace LookFixture {

QColor iconColor(int slot)
{
    // Saturated magentas and violets: no look draws in these hues, so an icon pixel is easy to tell apart.
    static const QList<QColor> colors{QColor(220, 0, 200), QColor(150, 0, 230), QColor(255, 0, 120),
                                      QColor(190, 0, 255)};
    // The four colours repeat, so slot 4 looks like slot 0. The slot must not be negative.
    return colors[slot % colors.size()];
}

QList<RingApp> apps(int n)
{
    QList<RingApp> out;
    for (int i = 0; i < n; ++i) {
        QImage picture(128, 128, QImage::Format_ARGB32_Premultiplied);
        picture.fill(iconColor(i));
        RingApp app;
        app.name = QStringLiteral("App %1").arg(i + 1);
        app.icon = QIcon(QPixmap::fromImage(picture));
        // Slots 0, 2, 4 get ids 1000, 1002, 1004; odd slots get none and so no running mark.
        if (i % 2 == 0)
            app.stagedPID = 1000 + i;
        out << app;
    }
    return out;
}

RingScene scene(int n, bool dark, std::optional<int> selected, double scale)
{
    RingScene s;
    s.layout = RingLayout(n, scale);
    s.center = {s.layout.size / 2, s.layout.size / 2};
    s.dark = dark;
    s.apps = apps(n);
    s.selectedApp = selected;
    s.frontmostPID = 1000;
    s.arcRadius = s.layout.outerRadius() + 50;
    return s;
}

void drawFrame(const RingLook &look, const RingScene &scene, Canvas &canvas, const QList<int> &windowCounts)
{
    look.drawBody(canvas, scene);
    const IconScale factors = look.iconScale();
    for (int i = 0; i < scene.apps.size(); ++i) {
        // An empty selection equals no index, so every icon then gets the normal factor.
        const bool selected = scene.selectedApp == i;
        const double side = scene.layout.iconSize * (selected ? factors.selected : factors.normal);
        const geo::Rect square = geo::Rect::centered(scene.iconCenter(i), {side, side});
        const RingApp &app = scene.apps[i];
        look.drawIcon(canvas, app, square, selected, scene);
        if (const auto pid = app.pid())
            look.drawRunning(canvas, i, pid == scene.frontmostPID, scene);
        // The list may be shorter than the ring; slots beyond its end count as having no windows.
        const int windows = i < windowCounts.size() ? windowCounts[i] : 0;
        // Counts 2 to 9 are shown as they are and 10 or more as "9+". The badge point lies 12% of
        // the icon's side in from its far corner, 6 points for a side of 50.
        if (windows >= 2)
            look.drawBadge(canvas, windows >= 10 ? QStringLiteral("9+") : QString::number(windows),
                           {square.maxX() - 0.12 * side, square.maxY() - 0.12 * side}, scene);
    }
    look.drawOverlay(canvas, scene);
    look.drawCenter(canvas, scene);
}

QImage render(const RingLook &look, const RingScene &scene, double pixelRatio, const QList<int> &windowCounts)
{
    // Rounds up so that a fractional size keeps its last partial pixel: 100.5 points at ratio 1
    // give 101 pixels.
    const int side = int(std::ceil(scene.layout.size * pixelRatio));
    QImage image(side, side, QImage::Format_ARGB32_Premultiplied);
    // Must come before the painter is made, so that the painter works in points and not pixels.
    image.setDevicePixelRatio(pixelRatio);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    {
        // The inner block ends the canvas's life while its painter is still active.
        PainterCanvas canvas(painter, scene.layout.size);
        drawFrame(look, scene, canvas, windowCounts);
    }
    painter.end();
    return image;
}

} // namespace LookFixture
