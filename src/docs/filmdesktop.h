#pragma once

#include "docs/filmcanvas.h"
#include "geo/rect.h"

#include <QColor>
#include <QHash>
#include <QImage>
#include <QString>
#include <QStringList>

class Canvas;
class QPainter;

// The launch film's staged desktop: its windows, the wallpaper and the top bar.
namespace LaunchVideo {

// The staged windows of the film's desktop: page name → frame.
struct Window {
    QString page;
    geo::Rect frame;
};
const QHash<QString, Window> &windows();

// The film's desktop of 1920 × 1080 points (3840 × 2160 pixels), as a Linux desktop shows it: the generated
// wallpaper (else the documentation backdrop), the pages' windows back to front and the top bar; no dock.
QImage desktop(const QStringList &pages, bool dark);
// The top bar along the canvas's top edge: the applications menu on the left, a frozen clock in the middle
// and three status symbols on the right (no menus of the app in front: a Linux desktop keeps those in the
// app's windows). Draws through `canvas`, which must cover the 1920 × 1080 canvas.
void drawTopBar(Canvas &canvas, bool dark);
// The applications menu's button on the top bar.
geo::Rect appsMenuButton();
// A picture in one colour, keeping the picture's coverage.
QImage tinted(const QImage &image, const QColor &color);
// The first of the desktop's generated wallpaper, scaled to cover the canvas, or the documentation backdrop.
void drawWallpaper(QPainter &painter, bool dark);

} // namespace LaunchVideo
