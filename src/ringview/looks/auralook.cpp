/*
 * Paints the ring from a RingScene, taking its warm colours from two fixed tones, gold() and
 * light(), at different alphas over near-black fills. Soft edges come from handing a drawing
 * callback to Draw::glow. Lines that fade along their length are split into short arcs, because
 * each stroke call is given a single colour. No drawing method stores anything, so calls depend on
 * each other only through what is already on the canvas.
 */
#include "ringview/looks/auralook.h"

#include "ringview/canvas/draw.h"
#include "ringview/looks/lookparts.h"

#include <algorithm>
#include <cmath>

using Draw::white;
using Draw::withAlpha;

// Built once on the first call and copied out afterwards. The ring selection, the arc selection
// and the selected card's glow all derive from it, so a change here moves them together.
QColor AuraLook::gold()
{
    static const QColor color = QColor::fromRgbF(1.0f, 0.8f, 0.42f);
    return color;
}

QColor AuraLook::light()
{
    static const QColor color = QColor::fromRgbF(1.0f, 0.93f, 0.78f);
    return color;
}

LookBackdrop AuraLook::backdrop() const
{
    return LookParts::backdropFor(m_background);
}

QColor AuraLook::runningColor() const
{
    return withAlpha(light(), 0.6);
}

ColumnColors AuraLook::column() const
{
    return LookParts::darkColumn(gold());
}

void AuraLook::drawBody(Canvas &canvas, const RingScene &scene) const
{
    const RingLayout &l = scene.layout;
    const QPainterPath ring = Draw::circle(scene.center, l.radius);
    // The dark stroke must go down first: at 7 wide under a ring of 2.2 it leaves a dark edge of
    // 2.4 on either side.
    canvas.stroke(ring, white(0, 0.22), 7);
    Draw::glow(canvas, withAlpha(light(), 0.9), 12, [&] { canvas.stroke(ring, withAlpha(light(), 0.8), 2.2); });
    // Without a selection the ring is finished here; the code below dereferences selectedApp.
    if (!scene.selectedApp)
        return;
    // The selection glow: 28 segments over 2.2 radians centred on the slot, brightest and thickest in the
    // middle and fading by a Gaussian towards both ends.
    const double a = l.angle(*scene.selectedApp);
    // The weight w is taken at each segment's middle: segment 0 lies near -1.06 radians and gets
    // about 0.01, segment 13 near -0.04 and gets about 0.99. The width therefore runs from about
    // 5.7 in the middle down to about 2.2, the ring's own width, so the ends merge into it. The
    // extra 0.004 radians overlaps the next segment and hides the joins.
    for (int i = 0; i < 28; ++i) {
        const double s = i * 2 * 1.1 / 28 - 1.1;
        const double e = s + 2.2 / 28;
        const double t = ((s + e) / 2) / 0.495;
        const double w = std::exp(-t * t);
        Draw::glow(canvas, withAlpha(gold(), w), 18, [&] {
            canvas.stroke(Draw::arc(scene.center, l.radius, a + s, a + e + 0.004), withAlpha(gold(), w), w * 3.5 + 2.2);
        });
    }
    Draw::radial(canvas, {withAlpha(gold(), 0.55), withAlpha(gold(), 0)}, {0, 1}, scene.iconCenter(*scene.selectedApp),
                 0, l.iconSize * 1.05);
}

void AuraLook::drawIcon(Canvas &canvas, const RingApp &app, const geo::Rect &rect, bool, const RingScene &) const
{
    Draw::glow(canvas, white(0, 0.45), 8, [&] { LookParts::appIcon(canvas, app, rect); });
}

void AuraLook::drawRunning(Canvas &canvas, int slot, bool front, const RingScene &scene) const
{
    const RingLayout &l = scene.layout;
    // The dot sits on the slot's ray, 4 points inside the nominal icon edge: radius 200 and icon
    // size 64 put it at 164.
    const geo::Point p = Draw::at(scene.center, l.angle(slot), l.radius - l.iconSize / 2 - 4);
    canvas.fill(Draw::circle(p, front ? 2.4 : 1.7), withAlpha(light(), front ? 0.95 : 0.5));
}

void AuraLook::drawBadge(Canvas &canvas, const QString &text, geo::Point point, const RingScene &) const
{
    LookParts::badgeCircle(canvas, point, text, white(0.08, 0.9), light(), withAlpha(light(), 0.9), std::nullopt);
}

void AuraLook::drawMore(Canvas &canvas, int count, const geo::Rect &rect, const RingScene &) const
{
    const QPainterPath oval = LookParts::insetOval(rect, 0.08);
    canvas.fill(oval, white(0.08, 0.9));
    canvas.stroke(oval, withAlpha(light(), 0.9), 1.5);
    LookParts::moreText(canvas, count, rect, 0.32, light());
}

void AuraLook::drawCenter(Canvas &canvas, const RingScene &scene) const
{
    // Drawn before the label, so a titled card lies over the dot.
    Draw::glow(canvas, light(), 6, [&] { canvas.fill(Draw::circle(scene.center, 3), light()); });
    // With a window title the card sits on the centre; a name alone goes below the dot.
    const bool titled = scene.windowTitle.has_value();
    // y grows upwards here, so subtracting 26 moves the label down.
    const geo::Point p = titled ? scene.center : scene.center - geo::Point(0, 26);
    Draw::label(canvas, scene, p, scene.layout.holeRadius() * (titled ? 1.9 : 1.7), white(1), white(1, 0.6),
                std::nullopt, [&](const geo::Rect &box) {
                    Draw::glow(canvas, white(0, 0.35), 10, [&] { canvas.fill(Draw::pill(box), white(0.08, 0.82)); });
                });
}

// The unnamed flag is ignored: this line is drawn with or without items.
void AuraLook::drawArcTrack(Canvas &canvas, double from, double to, bool, const RingScene &scene) const
{
    // A line that fades in over 0.3 radians before `from` and out over 0.3 after `to`.
    const double lo = from - 0.3, hi = to + 0.3, span = (hi - lo) / 32;
    for (int i = 0; i < 32; ++i) {
        const double s = lo + i * span, e = lo + (i + 1) * span;
        // The nearer end decides the fade. For 0 to 1 radians, lo is -0.3 and a segment spans
        // 0.05: segment 0 gets 0, segment 3 gets 0.5 and segment 6, which starts at `from`, gets
        // 1.
        const double t = std::min({1.0, (hi - e) / 0.3, (s - lo) / 0.3});
        Draw::glow(canvas, withAlpha(light(), t * 0.5), 8, [&] {
            canvas.stroke(Draw::arc(scene.center, scene.arcRadius, s, e + 0.003), withAlpha(light(), t * 0.45), 1.6);
        });
    }
}

void AuraLook::drawArcSelection(Canvas &canvas, const geo::Rect &rect, const RingScene &) const
{
    Draw::radial(canvas, {withAlpha(gold(), 0.6), withAlpha(gold(), 0)}, {0, 1}, rect.center(), 0, rect.width());
}

QPainterPath AuraLook::drawCardFrame(Canvas &canvas, const geo::Rect &rect, bool selected, const RingScene &) const
{
    const QPainterPath path = Draw::roundedRect(rect, 8);
    // Both branches share this fill, so selection changes the glow and not the card itself.
    const auto body = [&] { canvas.fill(path, white(0.16)); };
    if (selected)
        Draw::glow(canvas, withAlpha(gold(), 0.85), 22, body);
    else
        Draw::glow(canvas, white(0, 0.35), 8, {0, -2}, body);
    return path;
}

void AuraLook::drawCardBorder(Canvas &canvas, const QPainterPath &path, bool selected, const RingScene &) const
{
    LookParts::cardBorder(canvas, path, selected, light(), 2.5);
}
