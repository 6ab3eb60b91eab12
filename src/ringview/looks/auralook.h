/*
 * Declares a ring look whose one piece of state is the chosen background. The methods are const
 * and draw from the scene and arguments they are given, so one object can serve repeated redraws
 * of different scenes.
 */
#pragma once

#include "ring/settingsenums.h"
#include "ringview/looks/ringlook.h"

// The warm glowing look: a cream ring on a dark band, gold at the selection, soft shadows.
class AuraLook final : public RingLook {
public:
    // Explicit, so a bare RingBackground does not silently turn into a look.
    explicit AuraLook(RingBackground background = RingBackground::veil) : m_background(background) {}

    RingBackground background() const { return m_background; }
    // Static, because the two tones do not depend on the chosen background.
    static QColor gold();
    static QColor light();

    LookBackdrop backdrop() const override;
    QColor accent() const override { return gold(); }
    IconScale iconScale() const override { return {0.9, 1.22}; }
    QColor runningColor() const override;
    ColumnColors column() const override;

    void drawBody(Canvas &canvas, const RingScene &scene) const override;
    void drawIcon(Canvas &canvas, const RingApp &app, const geo::Rect &rect, bool selected,
                  const RingScene &scene) const override;
    void drawRunning(Canvas &canvas, int slot, bool front, const RingScene &scene) const override;
    void drawBadge(Canvas &canvas, const QString &text, geo::Point point, const RingScene &scene) const override;
    void drawMore(Canvas &canvas, int count, const geo::Rect &rect, const RingScene &scene) const override;
    // Deliberately empty: this look adds nothing in the overlay step.
    void drawOverlay(Canvas &, const RingScene &) const override {}
    void drawCenter(Canvas &canvas, const RingScene &scene) const override;
    void drawArcTrack(Canvas &canvas, double from, double to, bool items, const RingScene &scene) const override;
    void drawArcSelection(Canvas &canvas, const geo::Rect &rect, const RingScene &scene) const override;
    QPainterPath drawCardFrame(Canvas &canvas, const geo::Rect &rect, bool selected,
                               const RingScene &scene) const override;
    void drawCardBorder(Canvas &canvas, const QPainterPath &path, bool selected, const RingScene &scene) const override;

private:
    // Read by backdrop() and by none of the drawing methods, so the choice changes what lies
    // behind the ring and not the ring itself.
    RingBackground m_background;
};
