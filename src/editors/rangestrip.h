#pragma once

#include "editors/thumbnailstrip.h"

#include <QList>

#include <optional>
#include <utility>

// A small timeline: thumbnails, the time ranges of the redaction boxes over them (the selected one
// highlighted, with two edges that can be dragged) and the playhead. Clicks and drags seek; dragging an edge
// of the selected range asks its owner to change that range. It keeps no state beyond the drag in progress.
class RangeStrip final : public ThumbnailStrip {
    Q_OBJECT
public:
    using Range = std::pair<double, double>;

    explicit RangeStrip(QWidget *parent = nullptr);

    const QList<Range> &ranges() const { return m_ranges; }
    void setRanges(const QList<Range> &ranges);
    std::optional<int> selected() const { return m_selected; }
    void setSelected(std::optional<int> index);

    // The gestures, in view coordinates (the mouse handlers call them).
    void press(geo::Point p);
    void drag(geo::Point p);
    void release();

signals:
    // The selected range dragged to new ends.
    void rangeRequested(RangeStrip::Range range);

protected:
    void draw(Canvas &canvas) override;
    void mouseDown(geo::Point p) override { press(p); }
    void mouseDragged(geo::Point p) override { drag(p); }
    void mouseUp(geo::Point) override { release(); }

private:
    std::optional<Range> selectedRange() const;

    QList<Range> m_ranges;
    std::optional<int> m_selected;
    std::optional<bool> m_dragging; // true: the start edge, false: the end edge
};
