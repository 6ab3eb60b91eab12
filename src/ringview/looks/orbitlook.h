/*
 * Declares a RingLook whose single piece of state is the appearance flag given at construction.
 * Its methods are const and take the canvas and scene as arguments, so one object can serve many
 * redraws. A change of appearance needs a new object, because nothing here alters the flag.
 */
#pragma once

#include "ringview/looks/ringlook.h"

// A small solar system: a sun in the centre, dashed orbits and, in the dark, a night sky; cyan accents.
class OrbitLook final : public RingLook {
public:
    explicit OrbitLook(bool dark) : m_dark(dark) {}

    bool dark() const { return m_dark; }
    // Static, so the accent can be had without a look object; accent() returns the same colour.
    static QColor cyan();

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
    // Empty because this look puts no layer over the icons; the base declares it pure, so the
    // override has to exist.
    void drawOverlay(Canvas &, const RingScene &) const override {}
    void drawCenter(Canvas &canvas, const RingScene &scene) const override;
    void drawArcTrack(Canvas &canvas, double from, double to, bool items, const RingScene &scene) const override;
    void drawArcSelection(Canvas &canvas, const geo::Rect &rect, const RingScene &scene) const override;
    // Fills the card and returns its outline, which must be handed to drawCardBorder once the
    // picture is in place.
    QPainterPath drawCardFrame(Canvas &canvas, const geo::Rect &rect, bool selected,
                               const RingScene &scene) const override;
    void drawCardBorder(Canvas &canvas, const QPainterPath &path, bool selected, const RingScene &scene) const override;

private:
    // Selects between night and light colours; the backdrop, accent, icon scale and column colours
    // ignore it.
    bool m_dark;
};
