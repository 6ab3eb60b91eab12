#pragma once

#include "ringview/looks/glasslook.h"
#include "ringview/looks/ringlook.h"

#include <optional>

// The look that draws over system glass. While the ring view collects glass shapes (the scene carries a
// GlassShapes), it registers its ring body, name pill, chip band and card plates there and draws only
// translucent touches on top; without a collector it draws exactly as the Glass look of the same appearance.
class LiquidGlassLook final : public RingLook {
public:
    explicit LiquidGlassLook(bool dark) : m_dark(dark), m_glass(dark) {}

    bool dark() const { return m_dark; }
    // The user's glass tint, "NSGlassTintAmount" in the standard domain, clamped to 0…1; read on every call.
    static double tintAmount();

    LookBackdrop backdrop() const override { return LookBackdrop::liquidGlass(); }
    QColor accent() const override { return m_glass.accent(); }
    IconScale iconScale() const override { return m_glass.iconScale(); }
    QColor runningColor() const override { return m_glass.runningColor(); }
    ColumnColors column() const override;

    void drawBody(Canvas &canvas, const RingScene &scene) const override;
    void drawIcon(Canvas &canvas, const RingApp &app, const geo::Rect &rect, bool selected,
                  const RingScene &scene) const override
    {
        m_glass.drawIcon(canvas, app, rect, selected, scene);
    }
    void drawRunning(Canvas &canvas, int slot, bool front, const RingScene &scene) const override
    {
        m_glass.drawRunning(canvas, slot, front, scene);
    }
    void drawBadge(Canvas &canvas, const QString &text, geo::Point point, const RingScene &scene) const override
    {
        m_glass.drawBadge(canvas, text, point, scene);
    }
    void drawMore(Canvas &canvas, int count, const geo::Rect &rect, const RingScene &scene) const override
    {
        m_glass.drawMore(canvas, count, rect, scene);
    }
    void drawOverlay(Canvas &, const RingScene &) const override {}
    void drawCenter(Canvas &canvas, const RingScene &scene) const override;
    void drawArcTrack(Canvas &canvas, double from, double to, bool items, const RingScene &scene) const override;
    void drawArcSelection(Canvas &canvas, const geo::Rect &rect, const RingScene &scene) const override
    {
        m_glass.drawArcSelection(canvas, rect, scene);
    }
    QPainterPath drawCardFrame(Canvas &canvas, const geo::Rect &rect, bool selected,
                               const RingScene &scene) const override;
    void drawCardBorder(Canvas &canvas, const QPainterPath &path, bool selected, const RingScene &scene) const override
    {
        m_glass.drawCardBorder(canvas, path, selected, scene);
    }

    // The frosting over the glass, absent when the tint is 0.02 or less.
    std::optional<QColor> frost() const;
    // Fill of the name pill and the column chips: the plain surface, or the frost when that is more opaque.
    QColor surface() const;
    // Outline of the frosted parts.
    QColor rim() const;

private:
    QColor ink() const;

    bool m_dark;
    GlassLook m_glass;
};
