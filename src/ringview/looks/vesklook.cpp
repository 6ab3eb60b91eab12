/*
 * Paints the parts of a ring in white and grey tones, with one green shared by the outline, the
 * selection marks, the badge and the column colours. The draw methods keep nothing between calls:
 * each works out its shapes from the scene, rectangle or path it is given and paints them on the
 * canvas, some through the LookParts helpers. The background setting steers two places, the
 * backdrop and the backing of the centre label, so a change to one has to be checked against the
 * other.
 */
#include "ringview/looks/vesklook.h"

#include "ringview/canvas/draw.h"
#include "ringview/looks/lookparts.h"

using Draw::white;

QColor VeskLook::green()
{
    static const QColor color = QColor::fromRgbF(0.55f, 0.8f, 0.27f);
    return color;
}

LookBackdrop VeskLook::backdrop() const
{
    return LookParts::backdropFor(m_background);
}

QColor VeskLook::runningColor() const
{
    return white(1, 0.6);
}

ColumnColors VeskLook::column() const
{
    return LookParts::darkColumn(green());
}

void VeskLook::drawBody(Canvas &canvas, const RingScene &scene) const
{
    const RingLayout &l = scene.layout;
    canvas.stroke(Draw::circle(scene.center, l.outerRadius() - 0.5), Draw::withAlpha(green(), 0.55), 1.5);
    canvas.fill(Draw::circle(scene.center, l.holeRadius()), white(1, 0.1));
    if (scene.selectedApp) {
        const double a = l.angle(*scene.selectedApp);
        // Half the length of the selection arc, which covers 55% of a slot. With 8 slots a step is
        // 45°, so the arc runs about 12.4° to either side of the app's direction and leaves a gap
        // before the neighbouring slots.
        const double h = l.step() * 0.55 * 0.5;
        canvas.stroke(Draw::arc(scene.center, l.outerRadius() - 3, a - h, a + h), green(), 4);
    }
}

void VeskLook::drawIcon(Canvas &canvas, const RingApp &app, const geo::Rect &rect, bool, const RingScene &) const
{
    LookParts::appIcon(canvas, app, rect);
}

void VeskLook::drawRunning(Canvas &canvas, int slot, bool front, const RingScene &scene) const
{
    const RingLayout &l = scene.layout;
    // The dot sits between the hole and the icons. At 8 slots and scale 1 the icons begin at
    // radius 62 and the hole ends at 52; the dot is centred at 58, so even the larger one,
    // reaching 60.4, stays off the icon.
    const geo::Point p = Draw::at(scene.center, l.angle(slot), l.radius - l.iconSize / 2 - 4);
    canvas.fill(Draw::circle(p, front ? 2.4 : 1.7), white(1, front ? 0.95 : 0.5));
}

void VeskLook::drawBadge(Canvas &canvas, const QString &text, geo::Point point, const RingScene &) const
{
    LookParts::badgeCircle(canvas, point, text, green(), white(0.08), std::nullopt, white(0.1));
}

void VeskLook::drawMore(Canvas &canvas, int count, const geo::Rect &rect, const RingScene &) const
{
    const QPainterPath oval = LookParts::insetOval(rect, 0.08);
    canvas.fill(oval, white(1, 0.16));
    canvas.stroke(oval, white(1, 0.35), 1);
    LookParts::moreText(canvas, count, rect, 0.32, white(1));
}

void VeskLook::drawCenter(Canvas &canvas, const RingScene &scene) const
{
    if (!scene.selectedName()) {
        canvas.fill(Draw::circle(scene.center, 3.5), white(1, 0.9));
        return;
    }
    // On the frosted disc the name reads without a backing; over the veil or nothing it needs one.
    const bool backing = m_background != RingBackground::disc;
    // At 8 slots and scale 1 the hole radius is 52, which gives 108.4 here, slightly more than the
    // hole's diameter of 104.
    Draw::label(canvas, scene, scene.center, scene.layout.holeRadius() * 1.7 + 20, white(1), white(1, 0.6),
                std::nullopt, [&](const geo::Rect &box) {
                    if (!backing)
                        return;
                    Draw::glow(canvas, white(0, 0.35), 10, [&] { canvas.fill(Draw::pill(box), white(0.08, 0.82)); });
                });
}

void VeskLook::drawArcTrack(Canvas &canvas, double from, double to, bool items, const RingScene &scene) const
{
    if (!items)
        return;
    canvas.stroke(Draw::arc(scene.center, scene.arcRadius, from, to), white(0.1, 0.88), trackWidth);
}

void VeskLook::drawArcSelection(Canvas &canvas, const geo::Rect &rect, const RingScene &) const
{
    canvas.fill(Draw::circle(rect.center(), rect.width() / 2 + 5), Draw::withAlpha(green(), 0.9));
}

QPainterPath VeskLook::drawCardFrame(Canvas &canvas, const geo::Rect &rect, bool selected, const RingScene &) const
{
    const QPainterPath path = Draw::roundedRect(rect, 8);
    Draw::glow(canvas, white(0, selected ? 0.6 : 0.35), selected ? 20 : 8, {0, selected ? -6.0 : -2.0},
               [&] { canvas.fill(path, white(0.16)); });
    // Handing back the filled outline lets a border follow exactly the same shape.
    return path;
}

void VeskLook::drawCardBorder(Canvas &canvas, const QPainterPath &path, bool selected, const RingScene &) const
{
    LookParts::cardBorder(canvas, path, selected, green(), 3);
}
