/*
 * Declares a RingLook that depends on nothing but the appearance flag fixed at construction. The
 * private tones turn that flag into colours, and the drawing methods take theirs from these tones
 * or from the Glass look, so a tone changed there changes throughout the ring.
 */
#pragma once

#include "ringview/looks/ringlook.h"

// Solid and high-contrast, with no translucent material: the look for reduced transparency and increased
// contrast.
class OutlineLook final : public RingLook {
public:
    // Explicit, so a plain bool does not turn into a look by accident.
    explicit OutlineLook(bool dark) : m_dark(dark) {}

    bool dark() const { return m_dark; }
    // Returns none, which is why drawBody supplies the solid surface itself.
    LookBackdrop backdrop() const override;
    QColor accent() const override;
    IconScale iconScale() const override;
    QColor runningColor() const override;
    ColumnColors column() const override;

    void drawBody(Canvas &canvas, const RingScene &scene) const override;
    void drawIcon(Canvas &canvas, const RingApp &app, const geo::Rect &rect, bool selected,
                  const RingScene &scene) const override;
    void drawRunning(Canvas &canvas, int slot, bool front, const RingScene &scene) const override;
    // Handed on to a Glass look of the same appearance, so a change to that look's badge shows
    // here too.
    void drawBadge(Canvas &canvas, const QString &text, geo::Point point, const RingScene &scene) const override;
    void drawMore(Canvas &canvas, int count, const geo::Rect &rect, const RingScene &scene) const override;
    // Nothing lies over the icons in this look, but the pure virtual must be overridden.
    void drawOverlay(Canvas &, const RingScene &) const override {}
    void drawCenter(Canvas &canvas, const RingScene &scene) const override;
    void drawArcTrack(Canvas &canvas, double from, double to, bool items, const RingScene &scene) const override;
    void drawArcSelection(Canvas &canvas, const geo::Rect &rect, const RingScene &scene) const override;
    // The returned outline serves twice: the caller clips the picture to it, then drawCardBorder
    // strokes it.
    QPainterPath drawCardFrame(Canvas &canvas, const geo::Rect &rect, bool selected,
                               const RingScene &scene) const override;
    void drawCardBorder(Canvas &canvas, const QPainterPath &path, bool selected, const RingScene &scene) const override;

private:
    QColor ink() const;   // lines
    QColor paper() const; // fills
    QColor plain() const; // white in the dark, black in the light

    // Read by the three tones above and passed on to the Glass look for badges.
    bool m_dark;
};
