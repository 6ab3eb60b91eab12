/*
 * Paints the ring with flat fills and plain lines, using three tones that depend on m_dark: paper
 * for surfaces, ink for lines and plain for text and dots. The selection is marked by strokes in
 * the system colour taken from GlassLook, on the rim, around the icon and around chips and cards.
 * Since the backdrop is none, drawBody has to lay down the solid disc before anything else, and
 * the label in the centre relies on it.
 */
#include "ringview/looks/outlinelook.h"

#include "ring/colorpaths.h"
#include "ringview/canvas/draw.h"
#include "ringview/looks/glasslook.h"
#include "ringview/looks/lookparts.h"

using Draw::white;
using Draw::withAlpha;

// Translucent on purpose of contrast with paper: light lines on the dark fill, dark lines on the
// white one.
QColor OutlineLook::ink() const
{
    return m_dark ? white(1, 0.45) : white(0, 0.35);
}

QColor OutlineLook::paper() const
{
    return m_dark ? Draw::rgb(28, 28, 30) : white(1);
}

QColor OutlineLook::plain() const
{
    return m_dark ? white(1) : white(0);
}

LookBackdrop OutlineLook::backdrop() const
{
    return LookBackdrop::none();
}

QColor OutlineLook::accent() const
{
    return GlassLook::system();
}

IconScale OutlineLook::iconScale() const
{
    return {0.86, 1.05};
}

QColor OutlineLook::runningColor() const
{
    return withAlpha(plain(), 0.6);
}

ColumnColors OutlineLook::column() const
{
    // An unselected chip uses the same paper, ink and plain as the ring body, while the selected
    // one turns to the system colour with white text in both appearances.
    return {paper(), GlassLook::system(), plain(), white(1), ink()};
}

void OutlineLook::drawBody(Canvas &canvas, const RingScene &scene) const
{
    const RingLayout &l = scene.layout;
    const QPainterPath disc = Draw::circle(scene.center, l.outerRadius());
    canvas.fill(disc, paper());
    canvas.stroke(disc, ink(), 1);
    canvas.stroke(Draw::circle(scene.center, l.radius), withAlpha(ink(), 0.5), 1);
    if (scene.selectedApp) {
        const double a = l.angle(*scene.selectedApp);
        // Covers exactly one slot, half a step to either side. It comes after the thin rim line so
        // that it hides it: centred half a point inside the edge, its 3.5 points run from 2.25
        // inside to 1.25 outside.
        canvas.stroke(Draw::arc(scene.center, l.outerRadius() - 0.5, a - l.step() / 2, a + l.step() / 2),
                      GlassLook::system(), 3.5);
    }
}

void OutlineLook::drawIcon(Canvas &canvas, const RingApp &app, const geo::Rect &rect, bool selected,
                           const RingScene &scene) const
{
    if (selected) {
        // The disc's radius is 0.64 of the icon size, 32 for a size of 50, and its fill hides the
        // orbit line behind the icon. It must be drawn before the icon.
        const QPainterPath disc = Draw::circle(rect.center(), scene.layout.iconSize * 0.64);
        canvas.fill(disc, paper());
        canvas.stroke(disc, GlassLook::system(), 2.5);
    }
    LookParts::appIcon(canvas, app, rect);
}

void OutlineLook::drawRunning(Canvas &canvas, int slot, bool front, const RingScene &scene) const
{
    const RingLayout &l = scene.layout;
    // The dot lies on the inner side of its icon: with radius 120 and icon size 50 it is 120 - 25
    // - 6 = 89 points from the centre.
    const geo::Point p = Draw::at(scene.center, l.angle(slot), l.radius - l.iconSize / 2 - 6);
    // The frontmost app differs in both size and opacity, 2.4 at full against 1.7 at 0.6.
    canvas.fill(Draw::circle(p, front ? 2.4 : 1.7), withAlpha(plain(), front ? 1 : 0.6));
}

void OutlineLook::drawBadge(Canvas &canvas, const QString &text, geo::Point point, const RingScene &scene) const
{
    // The temporary Glass look gets the same flag, so its badge matches this appearance; it is
    // gone when the call returns.
    GlassLook(m_dark).drawBadge(canvas, text, point, scene);
}

void OutlineLook::drawMore(Canvas &canvas, int count, const geo::Rect &rect, const RingScene &) const
{
    const QPainterPath oval = LookParts::insetOval(rect, 0.1);
    canvas.fill(oval, paper());
    canvas.stroke(oval, ink(), 1);
    LookParts::moreText(canvas, count, rect, 0.32, plain());
}

void OutlineLook::drawCenter(Canvas &canvas, const RingScene &scene) const
{
    // A picked name counts as a name even with no app selected; the dot appears only when there is
    // neither that nor a selected app in range.
    if (!scene.selectedName()) {
        canvas.fill(Draw::circle(scene.center, 3), withAlpha(plain(), 0.7));
        return;
    }
    // The label stands on the solid paper disc and needs no backing.
    Draw::label(canvas, scene, scene.center, scene.layout.holeRadius() * 1.7, plain(), withAlpha(plain(), 0.6),
                std::nullopt, {});
}

void OutlineLook::drawArcTrack(Canvas &canvas, double from, double to, bool items, const RingScene &scene) const
{
    if (items) {
        // Turns the arc into a closed shape trackWidth wide, 28 points to either side of the arc,
        // so that it can be both filled and outlined.
        const QPainterPath band = ColorPaths::outline(Draw::arc(scene.center, scene.arcRadius, from, to), trackWidth);
        canvas.fill(band, paper());
        canvas.stroke(band, ink(), 1);
    } else {
        // Cards get a thin line in place of a band. It runs 0.1 radian past both ends, which is 20
        // points on a circle of radius 200.
        canvas.stroke(Draw::arc(scene.center, scene.arcRadius, from - 0.1, to + 0.1), ink(), 1);
    }
}

void OutlineLook::drawArcSelection(Canvas &canvas, const geo::Rect &rect, const RingScene &) const
{
    // The ring takes its size from the chip's width alone: a chip 40 wide gets a radius of 24,
    // leaving 4 points between them.
    canvas.stroke(Draw::circle(rect.center(), rect.width() / 2 + 4), GlassLook::system(), 2.5);
}

QPainterPath OutlineLook::drawCardFrame(Canvas &canvas, const geo::Rect &rect, bool, const RingScene &) const
{
    // The selected flag is ignored here; drawCardBorder shows the selection after the picture is
    // drawn.
    const QPainterPath card = Draw::roundedRect(rect, 8);
    canvas.fill(card, paper());
    return card;
}

void OutlineLook::drawCardBorder(Canvas &canvas, const QPainterPath &path, bool selected, const RingScene &) const
{
    // Both borders follow the card's own outline, so selection changes colour and width, not the
    // card's place or size.
    if (selected)
        canvas.stroke(path, GlassLook::system(), 2.5);
    else
        canvas.stroke(path, ink(), 1);
}
