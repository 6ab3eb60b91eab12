/*
 * Paints a translucent white ring with thin bright edges, picking most of its greys from m_dark
 * and its accent from the desktop palette. Elements are layered from back to front: a glow or
 * shadow, a translucent fill, then highlights and outlines, so the order of canvas calls within a
 * method matters. The static light() supplies the swelling highlights for the ring body.
 * drawCardFrame() paints a larger plate but returns the inner card's outline.
 */
#include "ringview/looks/glasslook.h"

#include "ring/colorpaths.h"
#include "ringview/canvas/draw.h"
#include "ringview/looks/lookparts.h"

#include <QGuiApplication>
#include <QPalette>

#include <cmath>
#include <numbers>

using Draw::white;
using Draw::withAlpha;

namespace {
constexpr double pi = std::numbers::pi;
}

// Read through system() each time rather than stored, so a palette change shows at the next
// redraw.
QColor GlassLook::system()
{
    QColor accent = QGuiApplication::palette().color(QPalette::Active, QPalette::Highlight);
    if (!accent.isValid())
        return Draw::rgb(10, 132, 255);
    // Palette colours may be stored in another colour model; this gives callers RGB in each case.
    accent = accent.toRgb();
    return accent;
}

void GlassLook::light(Canvas &canvas, geo::Point c, double r, double from, double to, double alpha, double width)
{
    const double step = (to - from) / 24;
    // The sine is taken at segment middles, so neither end is quite zero: with alpha 0.9 the first
    // segment gets about 0.06 and segment 11 about 0.9. Flat caps matter because the strokes are
    // translucent, and round caps would add brighter spots at the joins.
    for (int i = 0; i < 24; ++i) {
        const double s = from + i * step;
        // Neighbouring segments overlap by 2 % of a step, so no seam shows between them.
        canvas.stroke(Draw::arc(c, r, s, s + 1.02 * step), white(1, alpha * std::sin((i + 0.5) * pi / 24)), width, {},
                      Qt::FlatCap);
    }
}

LookBackdrop GlassLook::backdrop() const
{
    // backdrop::shape() turns a band into a ring from the hole radius to the outer radius, the
    // same area drawBody() fills, so the frosting and the white tint line up.
    return LookBackdrop::band(BackdropMaterial::popover);
}

QColor GlassLook::accent() const
{
    return system();
}

IconScale GlassLook::iconScale() const
{
    return {0.9, 1.2};
}

QColor GlassLook::runningColor() const
{
    return m_dark ? white(1, 0.75) : white(0.15, 0.75);
}

ColumnColors GlassLook::column() const
{
    // The accent and the fourth colour, white, are the same in both appearances; the other three
    // change with m_dark.
    if (m_dark)
        return {white(0.18, 0.92), system(), white(1), white(1), white(1, 0.15)};
    return {white(1, 0.92), system(), white(0.08), white(1), white(0, 0.15)};
}

void GlassLook::drawBody(Canvas &canvas, const RingScene &scene) const
{
    const RingLayout &l = scene.layout;
    const double h = l.holeRadius(), o = l.outerRadius();
    canvas.fill(Draw::annulus(scene.center, h, o), white(1, m_dark ? 0.1 : 0.42));
    // Both highlights lie half a point inside the band. The outer one is centred on 0.5 pi and the
    // inner one on 1.5 pi, so they mark opposite sides of the ring.
    light(canvas, scene.center, o - 0.5, 0.12 * pi, 0.88 * pi, m_dark ? 0.3 : 0.9, 1.2);
    light(canvas, scene.center, h + 0.5, 1.18 * pi, 1.82 * pi, m_dark ? 0.16 : 0.75, 1);
    canvas.stroke(Draw::circle(scene.center, o), m_dark ? white(0, 0.35) : white(0.3, 0.18), 0.6);
}

void GlassLook::drawIcon(Canvas &canvas, const RingApp &app, const geo::Rect &rect, bool selected,
                         const RingScene &scene) const
{
    // An unselected icon gets a small shadow, moved 1 point down, and no disc.
    if (!selected) {
        Draw::glow(canvas, white(0, 0.25), 4, {0, -1}, [&] { LookParts::appIcon(canvas, app, rect); });
        return;
    }
    // The disc is sized from the layout and not from `rect`: icon size 64 gives a radius of about
    // 50, so it shows around an icon of that size.
    const double r = scene.layout.iconSize * 0.78;
    const geo::Point c = rect.center();
    const QPainterPath disc = Draw::circle(c, r);
    Draw::glow(canvas, withAlpha(system(), 0.7), 16, [&] { canvas.fill(disc, withAlpha(system(), 0.25)); });
    canvas.fill(disc, white(1, m_dark ? 0.16 : 0.5));
    // The icon goes between the disc's fills and its highlights; drawn earlier it would be veiled
    // by the white fill.
    LookParts::appIcon(canvas, app, rect);
    canvas.stroke(Draw::arc(c, r - 1.5, 0.55 * pi, 0.95 * pi), white(1, 0.95), 2);
    canvas.stroke(disc, white(1, m_dark ? 0.35 : 0.8), 1);
}

void GlassLook::drawRunning(Canvas &canvas, int slot, bool front, const RingScene &scene) const
{
    const RingLayout &l = scene.layout;
    // Placed 6 points inside the nominal icon edge, on the slot's ray.
    const geo::Point p = Draw::at(scene.center, l.angle(slot), l.radius - l.iconSize / 2 - 6);
    canvas.fill(Draw::circle(p, front ? 2.4 : 1.7), withAlpha(runningColor(), front ? 1 : 0.6));
}

void GlassLook::drawBadge(Canvas &canvas, const QString &text, geo::Point point, const RingScene &) const
{
    LookParts::badgeCircle(canvas, point, text, system(), white(1), std::nullopt, std::nullopt);
}

void GlassLook::drawMore(Canvas &canvas, int count, const geo::Rect &rect, const RingScene &) const
{
    const QPainterPath oval = LookParts::insetOval(rect, 0.08);
    canvas.fill(oval, white(1, m_dark ? 0.16 : 0.6));
    canvas.stroke(oval, white(1, m_dark ? 0.4 : 0.9), 1);
    LookParts::moreText(canvas, count, rect, 0.32, m_dark ? white(1) : white(0.08));
}

void GlassLook::drawCenter(Canvas &canvas, const RingScene &scene) const
{
    // The dot stands in for a missing name; once there is one, the label takes its place at the
    // same centre.
    if (!scene.selectedName()) {
        canvas.fill(Draw::circle(scene.center, 3), m_dark ? white(1, 0.8) : white(0.08, 0.8));
        return;
    }
    const QColor ink = m_dark ? white(1) : white(0.08);
    const double f = scene.windowTitle ? 1.85 : 1.7;
    Draw::label(canvas, scene, scene.center, scene.layout.holeRadius() * f, ink, withAlpha(ink, 0.6), std::nullopt,
                [&](const geo::Rect &box) {
                    const QPainterPath pill = Draw::pill(box);
                    Draw::glow(canvas, white(0, 0.2), 10, {0, -2},
                               [&] { canvas.fill(pill, m_dark ? white(0.12, 0.72) : white(1, 0.82)); });
                    canvas.stroke(pill, white(1, m_dark ? 0.35 : 0.9), 0.8);
                });
}

void GlassLook::drawArcTrack(Canvas &canvas, double from, double to, bool items, const RingScene &scene) const
{
    // An empty arc gets no band at all.
    if (!items)
        return;
    // Turning the arc into a closed band lets the fill and the thin edge line share one path.
    const QPainterPath band = ColorPaths::outline(Draw::arc(scene.center, scene.arcRadius, from, to), trackWidth);
    canvas.fill(band, m_dark ? white(0.2, 0.6) : white(1, 0.65));
    canvas.stroke(band, white(1, m_dark ? 0.3 : 0.9), 0.8);
}

void GlassLook::drawArcSelection(Canvas &canvas, const geo::Rect &rect, const RingScene &) const
{
    // The disc reaches 6 points past the item: a rect 48 wide gives a radius of 30.
    const QPainterPath disc = Draw::circle(rect.center(), rect.width() / 2 + 6);
    Draw::glow(canvas, withAlpha(system(), 0.7), 12, [&] { canvas.fill(disc, withAlpha(system(), 0.3)); });
    canvas.stroke(disc, white(1, 0.8), 1);
}

QPainterPath GlassLook::drawCardFrame(Canvas &canvas, const geo::Rect &rect, bool selected, const RingScene &) const
{
    // The negative inset grows the plate by 5 on each side, so a 200 × 120 card sits on a 210 ×
    // 130 plate. Its corner radius grows from 9 to 13 to keep the frame looking even around the
    // corners.
    const QPainterPath plate = Draw::roundedRect(rect.insetBy(-5, -5), 13);
    Draw::glow(canvas, selected ? withAlpha(system(), 0.65) : white(0, 0.3), selected ? 22 : 8,
               [&] { canvas.fill(plate, m_dark ? white(0.22, 0.85) : white(1, 0.8)); });
    canvas.stroke(plate, white(1, m_dark ? 0.4 : 0.9), 0.8);
    const QPainterPath card = Draw::roundedRect(rect, 9);
    canvas.fill(card, white(0.15));
    // The card's path is returned, not the plate's, so a border stroked along it follows the
    // picture area.
    return card;
}

void GlassLook::drawCardBorder(Canvas &canvas, const QPainterPath &path, bool selected, const RingScene &) const
{
    // Selection is shown by a stronger white line; the accent is already in the glow of
    // drawCardFrame().
    if (selected)
        canvas.stroke(path, white(1, 0.95), 2);
    else
        canvas.stroke(path, white(1, 0.25), 0.6);
}
