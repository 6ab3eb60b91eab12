/*
 * Draws on system glass when the scene carries a glass collector, and otherwise hands the call to
 * m_glass. With glass, a method registers its shape with the collector and then paints the tint,
 * rims and highlights for the same area on the canvas. The user's tint amount feeds frost(), rim()
 * and surface(), which keeps the strength of these layers in step.
 */
#include "ringview/looks/liquidglasslook.h"

#include "platform/preferences.h"
#include "ring/colorpaths.h"
#include "ring/settingsschema.h"
#include "ringview/canvas/draw.h"

#include <algorithm>
#include <numbers>

using Draw::white;
using Draw::withAlpha;

namespace {
constexpr double pi = std::numbers::pi;
}

// Limits the stored setting to 0 to 1, so the alphas derived from it stay in range.
double LiquidGlassLook::tintAmount()
{
    const double t = platform::Preferences::standard().real(QString::fromLatin1(Settings::glassTintAmountKey));
    if (!(t > 0)) // also a value that is not a number
        return 0;
    return std::min(t, 1.0);
}

std::optional<QColor> LiquidGlassLook::frost() const
{
    const double t = tintAmount();
    // At 2 % or less no tint is painted. Above that alpha grows in proportion: 0.5 gives 0.39 in
    // dark and 0.4 in light.
    if (t <= 0.02)
        return std::nullopt;
    return m_dark ? white(0.14, 0.78 * t) : white(0.96, 0.8 * t);
}

QColor LiquidGlassLook::surface() const
{
    const QColor plain = m_dark ? white(0, 0.22) : white(1, 0.3);
    const std::optional<QColor> f = frost();
    // Takes the more opaque of the two, so text keeps a minimum backing at low tint. In dark the
    // frost takes over above a tint of about 0.28, in light above 0.375.
    return f && f->alphaF() > plain.alphaF() ? *f : plain;
}

QColor LiquidGlassLook::rim() const
{
    return m_dark ? QColor(Qt::transparent) : white(0, 0.12 * tintAmount());
}

QColor LiquidGlassLook::ink() const
{
    return m_dark ? white(1) : white(0.08);
}

ColumnColors LiquidGlassLook::column() const
{
    return {surface(), withAlpha(m_glass.accent(), 0.85), ink(), white(1), rim()};
}

void LiquidGlassLook::drawBody(Canvas &canvas, const RingScene &scene) const
{
    if (!scene.glass) {
        m_glass.drawBody(canvas, scene);
        return;
    }
    const geo::Point c = scene.center;
    const double h = scene.layout.holeRadius(), o = scene.layout.outerRadius();
    // Registered even when no tint is painted, because the glass itself forms the ring.
    scene.glass->addRing(c, h, o);
    if (const std::optional<QColor> f = frost()) {
        const QColor r = rim();
        canvas.fill(Draw::annulus(c, h, o), *f);
        canvas.stroke(Draw::circle(c, o - 0.5), r, 1);
        // The inner rim has 70 % of the outer one's alpha: at full tint in light, 0.084 against
        // 0.12.
        canvas.stroke(Draw::circle(c, h + 0.5), withAlpha(r, 0.7 * r.alphaF()), 1);
    }
    GlassLook::light(canvas, c, h + 0.5, 1.18 * pi, 1.82 * pi, m_dark ? 0.3 : 0.8, 1);
    canvas.stroke(Draw::circle(c, h), white(1, m_dark ? 0.1 : 0.25), 0.6);
}

void LiquidGlassLook::drawCenter(Canvas &canvas, const RingScene &scene) const
{
    if (!scene.glass) {
        m_glass.drawCenter(canvas, scene);
        return;
    }
    const geo::Point c = scene.center;
    if (!scene.selectedName()) {
        canvas.fill(Draw::circle(c, 3), withAlpha(ink(), 0.8));
        return;
    }
    const double f = scene.windowTitle ? 1.85 : 1.7;
    const QColor fill = surface(), outline = rim();
    Draw::label(canvas, scene, c, scene.layout.holeRadius() * f, ink(), withAlpha(ink(), 0.6), std::nullopt,
                [&](const geo::Rect &box) {
                    // The corner radius stops at half the height: a box 24 high gets 12, one 40
                    // high gets 14.
                    scene.glass->add(box, std::min(14.0, box.height() / 2));
                    const QPainterPath pill = Draw::pill(box);
                    canvas.fill(pill, fill);
                    canvas.stroke(pill, outline, 1);
                });
}

void LiquidGlassLook::drawArcTrack(Canvas &canvas, double from, double to, bool items, const RingScene &scene) const
{
    if (!scene.glass) {
        m_glass.drawArcTrack(canvas, from, to, items, scene);
        return;
    }
    // Returning before addMasked() keeps an empty arc from leaving a bare strip of glass.
    if (!items)
        return;
    const QPainterPath band = ColorPaths::outline(Draw::arc(scene.center, scene.arcRadius, from, to), trackWidth);
    scene.glass->addMasked(band, 28);
    if (const std::optional<QColor> f = frost()) {
        canvas.fill(band, *f);
        canvas.stroke(band, rim(), 1);
    }
    canvas.stroke(band, white(1, m_dark ? 0.25 : 0.6), 0.8);
}

QPainterPath LiquidGlassLook::drawCardFrame(Canvas &canvas, const geo::Rect &rect, bool selected,
                                            const RingScene &scene) const
{
    if (!scene.glass)
        return m_glass.drawCardFrame(canvas, rect, selected, scene);
    const geo::Rect plate = rect.insetBy(-5, -5);
    // The glass and the painted plate use the same rectangle and corner radius; change them
    // together or the tint will not match the glass edge.
    scene.glass->add(plate, 13);
    const QPainterPath plateShape = Draw::roundedRect(plate, 13);
    if (const std::optional<QColor> f = frost()) {
        canvas.fill(plateShape, *f);
        canvas.stroke(plateShape, rim(), 1);
    }
    // Selection is an accent outline on the plate here, where the fallback look uses a coloured
    // glow.
    if (selected)
        canvas.stroke(plateShape, withAlpha(m_glass.accent(), 0.9), 1.5);
    const QPainterPath card = Draw::roundedRect(rect, 9);
    canvas.fill(card, white(0.15));
    return card;
}
