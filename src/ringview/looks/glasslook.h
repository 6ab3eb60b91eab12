#pragma once

#include "ringview/looks/ringlook.h"

// A frosted white ring on a band of frosted material, with soft highlights along its edges; the desktop's
// accent marks the selection. Also the base of the liquid-glass look.
class GlassLook final : public RingLook {
public:
    explicit GlassLook(bool dark) : m_dark(dark) {}

    bool dark() const { return m_dark; }

    // The desktop's accent colour (the palette's highlight), read afresh on every call; a blue when the
    // palette has none.
    static QColor system();
    // A soft highlight along an arc: 24 short butt-capped segments whose alpha swells from almost nothing at
    // both ends to `alpha` in the middle.
    static void light(Canvas &canvas, geo::Point center, double radius, double from, double to, double alpha,
                      double width);

    LookBackdrop backdrop() const override;
    QColor accent() const override;
    IconScale iconScale() const override;
    QColor runningColor() const override;
    ColumnColors column() const override;

    void drawBody(Canvas &canvas, const RingScene &scene) const override;
    void drawIcon(Canvas &canvas, const RingApp &app, const geo::Rect &rect, bool selected,
                  const RingScene &scene) const override;
    void drawRunning(Canvas &canvas, int slot, bool front, const RingScene &scene) const override;
    void drawBadge(Canvas &canvas, const QString &text, geo::Point point, const RingScene &scene) const override;
    void drawMore(Canvas &canvas, int count, const geo::Rect &rect, const RingScene &scene) const override;
    void drawOverlay(Canvas &, const RingScene &) const override {}
    void drawCenter(Canvas &canvas, const RingScene &scene) const override;
    void drawArcTrack(Canvas &canvas, double from, double to, bool items, const RingScene &scene) const override;
    void drawArcSelection(Canvas &canvas, const geo::Rect &rect, const RingScene &scene) const override;
    QPainterPath drawCardFrame(Canvas &canvas, const geo::Rect &rect, bool selected,
                               const RingScene &scene) const override;
    void drawCardBorder(Canvas &canvas, const QPainterPath &path, bool selected, const RingScene &scene) const override;

private:
    bool m_dark;
};
