/*
 * Paints the ring as a planetary system, working from the scene passed in and the m_dark flag, so
 * equal input gives an equal picture. The body holds what lies behind the icons, with the sky
 * under the orbits, the orbits under the sun and the selection arc last. Icons, moons, badges and
 * the label are then placed from the same layout, so they line up with the orbit drawn before
 * them. Cyan marks the selection throughout, and for cards drawCardBorder finishes the path that
 * drawCardFrame filled and returned.
 */
#include "ringview/looks/orbitlook.h"

#include "ringview/canvas/draw.h"
#include "ringview/looks/lookparts.h"

#include <cmath>
#include <numbers>

using Draw::rgb;
using Draw::white;
using Draw::withAlpha;

namespace {

QColor navy(double alpha = 1)
{
    return rgb(11, 21, 48, alpha);
}

QColor deep(double alpha = 1)
{
    return rgb(14, 20, 40, alpha);
}

} // namespace

QColor OrbitLook::cyan()
{
    // Made once on first use; callers get a copy.
    static const QColor color = rgb(79, 209, 255);
    return color;
}

LookBackdrop OrbitLook::backdrop() const
{
    return LookBackdrop::veil(BackdropMaterial::popover);
}

QColor OrbitLook::accent() const
{
    return cyan();
}

IconScale OrbitLook::iconScale() const
{
    return {0.86, 1.2};
}

QColor OrbitLook::runningColor() const
{
    return m_dark ? white(0.9, 0.9) : white(0.25, 0.85);
}

ColumnColors OrbitLook::column() const
{
    // These colours do not depend on m_dark: the chips stay deep blue with white titles in the
    // light appearance too.
    return {deep(0.95), cyan(), white(1), rgb(5, 32, 44), white(1, 0.2)};
}

void OrbitLook::drawBody(Canvas &canvas, const RingScene &scene) const
{
    const RingLayout &l = scene.layout;
    const geo::Point c = scene.center;
    if (m_dark) {
        // The three stops share one hue and differ in alpha, so the sky thins from 0.85 to 0.55 at
        // three quarters of the way and vanishes 30 points beyond the outer radius with no visible
        // edge.
        Draw::radial(canvas, {navy(0.85), navy(0.55), navy(0)}, {0, 0.75, 1}, c, 0, l.outerRadius() + 30);
        // The stars follow a fixed scatter (golden-angle turns, distances stepping by 53 % modulo 1), so the
        // sky is the same on every pass without keeping anything.
        for (int i = 0; i < 70; ++i) {
            // Star 1 lies at 0.53 of the reach, star 2 at 0.06 (106 modulo 100), star 3 at 0.59.
            // As 53 and 100 share no factor, the 70 stars get 70 different distances.
            const double distance = (l.outerRadius() + 10) * ((i * 53) % 100) / 100.0;
            const geo::Point p = Draw::at(c, i * 2.39, distance);
            // Stars 0, 7, 14 and so on up to 63 are the larger ones, ten in all.
            canvas.fill(Draw::circle(p, i % 7 == 0 ? 1.1 : 0.6), white(1, 0.5));
        }
    }
    // Grey level of the orbit lines: white on the night sky, nearly black in the light appearance,
    // where no sky is painted.
    const double g = m_dark ? 1 : 0.1;
    canvas.stroke(Draw::circle(c, 0.5 * l.radius), white(g, 0.18), 0.8, {1, 5});
    // This orbit runs through the icon centres, since RingScene::iconCenter uses the same radius.
    canvas.stroke(Draw::circle(c, l.radius), white(g, 0.35), 1, {2, 6});
    // The order of the two discs matters: the paler one of radius 6 covers the core of the one of
    // radius 9, leaving a 3-point orange edge.
    Draw::glow(canvas, rgb(255, 181, 71), 22, [&] { canvas.fill(Draw::circle(c, 9), rgb(255, 200, 103)); });
    Draw::glow(canvas, rgb(255, 227, 163), 8, [&] { canvas.fill(Draw::circle(c, 6), rgb(255, 240, 200)); });
    if (scene.selectedApp) {
        const double a = l.angle(*scene.selectedApp);
        Draw::glow(canvas, cyan(), 10, [&] {
            // The arc reaches 0.9 of a step to either side of the selected slot: with steps of 30
            // degrees it spans 54. It lies on the icons' orbit, so the icon drawn later covers its
            // middle.
            canvas.stroke(Draw::arc(c, l.radius, a - 0.9 * l.step(), a + 0.9 * l.step()), cyan(), 2.4);
        });
    }
}

void OrbitLook::drawIcon(Canvas &canvas, const RingApp &app, const geo::Rect &rect, bool selected,
                         const RingScene &) const
{
    // The same call gives the selected icon a wide cyan halo and the others a small dark shadow.
    Draw::glow(canvas, selected ? cyan() : white(0, 0.5), selected ? 16 : 6,
               [&] { LookParts::appIcon(canvas, app, rect); });
}

void OrbitLook::drawRunning(Canvas &canvas, int slot, bool front, const RingScene &scene) const
{
    // A moon up and to the right of its planet.
    const double k = 0.62 * scene.layout.iconSize;
    const double diagonal = std::numbers::pi / 4;
    // At 45 degrees the offset is equal in x and y: for an icon size of 50, k is 31 and the moon
    // sits about 21.9 points right and up, close to the corner of the icon's square, whose half
    // side is 25.
    const geo::Point p = Draw::at(scene.iconCenter(slot), diagonal, k);
    canvas.fill(Draw::circle(p, front ? 2.6 : 1.9), runningColor());
}

void OrbitLook::drawBadge(Canvas &canvas, const QString &text, geo::Point point, const RingScene &) const
{
    // Both variants keep the cyan ring and pass no rim, so nothing is drawn beyond the ring.
    if (m_dark)
        LookParts::badgeCircle(canvas, point, text, rgb(20, 32, 63), cyan(), cyan(), std::nullopt);
    else
        LookParts::badgeCircle(canvas, point, text, white(1), rgb(10, 92, 138), cyan(), std::nullopt);
}

void OrbitLook::drawMore(Canvas &canvas, int count, const geo::Rect &rect, const RingScene &) const
{
    const QPainterPath oval = LookParts::insetOval(rect, 0.12);
    canvas.fill(oval, deep(0.9));
    canvas.stroke(oval, cyan(), 1.2, {2, 3});
    LookParts::moreText(canvas, count, rect, 0.3, white(1));
}

void OrbitLook::drawCenter(Canvas &canvas, const RingScene &scene) const
{
    // The sun marks the centre, so the label goes below it and there is no idle dot.
    const bool titled = scene.windowTitle.has_value();
    // y grows upwards, so subtracting moves the label down. A name alone sits 26 points below the
    // centre, clear of the sun's disc of radius 9; with a window title the label is lowered by
    // just 6. Draw::label measures the free width beside the icons at this lowered height.
    const geo::Point p = scene.center - geo::Point(0, titled ? 6 : 26);
    // For a hole radius of 40 the limit is 74 with a title and 68 without; the one-line limit may
    // still grow to the scene's clear width.
    Draw::label(canvas, scene, p, scene.layout.holeRadius() * (titled ? 1.85 : 1.7), white(1), white(1, 0.6),
                std::nullopt,
                [&](const geo::Rect &box) { canvas.fill(Draw::pill(box), m_dark ? navy(0.85) : white(0.1, 0.8)); });
}

void OrbitLook::drawArcTrack(Canvas &canvas, double from, double to, bool, const RingScene &scene) const
{
    const double g = m_dark ? 1 : 0.1;
    // The whole circle is drawn faintly, then the stretch holding the chips is drawn over it more
    // strongly. `items` is ignored, so cards get the same track.
    canvas.stroke(Draw::circle(scene.center, scene.arcRadius), white(g, 0.25), 0.8, {2, 6});
    canvas.stroke(Draw::arc(scene.center, scene.arcRadius, from, to), white(g, 0.35), 1, {2, 6});
}

void OrbitLook::drawArcSelection(Canvas &canvas, const geo::Rect &rect, const RingScene &) const
{
    // The gradient's radius is the chip's full width, twice its half width, so the light spills
    // past the chip before it reaches alpha 0.
    Draw::radial(canvas, {withAlpha(cyan(), 0.55), withAlpha(cyan(), 0)}, {0, 1}, rect.center(), 0, rect.width());
}

QPainterPath OrbitLook::drawCardFrame(Canvas &canvas, const geo::Rect &rect, bool selected, const RingScene &) const
{
    const QPainterPath path = Draw::roundedRect(rect, 8);
    // The fill is opaque and casts the glow; the picture is clipped to the returned path
    // afterwards.
    Draw::glow(canvas, selected ? cyan() : white(0, 0.45), selected ? 20 : 6, [&] { canvas.fill(path, deep()); });
    return path;
}

void OrbitLook::drawCardBorder(Canvas &canvas, const QPainterPath &path, bool selected, const RingScene &) const
{
    // Stroked on the card's own path, not outside it as LookParts::cardBorder does for a selected
    // card.
    if (selected)
        canvas.stroke(path, cyan(), 2.2);
    else
        canvas.stroke(path, white(1, 0.3), 0.8);
}
