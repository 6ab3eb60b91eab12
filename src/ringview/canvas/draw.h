#pragma once

#include "ringview/canvas/canvas.h"

#include <QColor>
#include <QFont>
#include <QPainterPath>
#include <QString>

#include <cmath>
#include <functional>
#include <optional>

struct RingScene;

// The drawing toolbox that the looks, the ring view, the item tiles and the renderers share. Geometry is in
// the caller's coordinates with y running up; angles in radians counter-clockwise from the positive x axis.
// Path builders only build; the rest draws on the canvas it is given.
namespace Draw {

// Colours the looks are written in: a grey level with alpha, and 0–255 RGB with alpha. Drawing is sRGB.
inline QColor white(double level, double alpha = 1)
{
    return QColor::fromRgbF(float(level), float(level), float(level), float(alpha));
}
inline QColor rgb(int r, int g, int b, double alpha = 1)
{
    return QColor::fromRgbF(r / 255.f, g / 255.f, b / 255.f, float(alpha));
}
inline QColor withAlpha(QColor c, double alpha)
{
    c.setAlphaF(float(alpha));
    return c;
}

QPainterPath circle(geo::Point center, double radius);
// The outer circle with the inner one reversed: filling covers only the ring between them.
QPainterPath annulus(geo::Point center, double inner, double outer);
// An arc from `start` to `end`, counter-clockwise (towards increasing angles), starting the path.
QPainterPath arc(geo::Point center, double radius, double start, double end);
QPainterPath line(geo::Point from, geo::Point to);
QPainterPath roundedRect(const geo::Rect &rect, double radius);
// The rounded rectangle with corner radius min(14, height / 2).
QPainterPath pill(const geo::Rect &rect);

inline geo::Point at(geo::Point center, double angle, double radius)
{
    return {center.x + radius * std::cos(angle), center.y + radius * std::sin(angle)};
}

// Everything `body` draws casts a shadow of `color`, blurred by `blur` and moved by `offset`; nothing after.
void glow(Canvas &canvas, const QColor &color, double blur, geo::Size offset, const std::function<void()> &body);
inline void glow(Canvas &canvas, const QColor &color, double blur, const std::function<void()> &body)
{
    glow(canvas, color, blur, {}, body);
}
void radial(Canvas &canvas, const QList<QColor> &colors, const QList<double> &locations, geo::Point center, double r0,
            double r1);
// Nothing for a null picture.
void image(Canvas &canvas, const QImage &picture, const geo::Rect &rect, double alpha = 1);

// The text rule: `text` measured for at most `lines` lines of `font`'s full line height in `rect`'s width,
// drawn vertically centred on the middle of `rect`; one line is cut at its tail, more wrap at words.
// Returns the box the text was drawn in.
geo::Rect textIn(Canvas &canvas, const QString &text, const geo::Rect &rect, const QFont &font, const QColor &color,
                 Qt::Alignment alignment, int lines);
void text(Canvas &canvas, const QString &text, const geo::Rect &rect, double size, QFont::Weight weight,
          const QColor &color, Qt::Alignment alignment = Qt::AlignHCenter, int lines = 1,
          const std::optional<QFont> &font = std::nullopt);

// The height of the name label's one-line pill.
inline constexpr double labelPillHeight = 26;

// The name label in the ring's centre: a pill with the selected name, or a card with the name small on
// top and the window title below. Nothing, and no background, without a selected name. A name too wide for
// `maxWidth` is set up to a sixth smaller before it is cut. The scene's pill may grow past `maxWidth` as far
// as the icons beside it leave room (RingScene::clearWidth).
void label(Canvas &canvas, const RingScene &scene, geo::Point point, double maxWidth, const QColor &color,
           const QColor &secondary, const std::optional<QFont> &font,
           const std::function<void(const geo::Rect &)> &background);
// The same for a name and a window title given directly.
void label(Canvas &canvas, const std::optional<QString> &name, const std::optional<QString> &windowTitle,
           geo::Point point, double maxWidth, const QColor &color, const QColor &secondary,
           const std::optional<QFont> &font, const std::function<void(const geo::Rect &)> &background);

// The red notification badge of an app, centred on `point`; never narrower than it is tall.
void notificationBadge(Canvas &canvas, const QString &text, geo::Point point);

} // namespace Draw
