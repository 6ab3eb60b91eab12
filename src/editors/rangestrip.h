#pragma once

#include "editors/yupview.h"

#include <QImage>
#include <QList>

#include <functional>
#include <optional>
#include <utility>

// A small timeline: thumbnails, the time ranges of the redaction boxes over them (the selected one
// highlighted, with two edges that can be dragged) and the playhead. Clicks and drags seek; dragging an edge
// of the selected range asks its owner to change that range. It keeps no state beyond the drag in progress.
class RangeStrip final : public YUpView {
public:
    using Range = std::pair<double, double>;

    explicit RangeStrip(QWidget *parent = nullptr);

    double duration() const { return m_duration; }
    void setDuration(double seconds);
    double playhead() const { return m_playhead; }
    void setPlayhead(double seconds);
    void setThumbnails(const QList<QImage> &images);
    const QList<Range> &ranges() const { return m_ranges; }
    void setRanges(const QList<Range> &ranges);
    std::optional<int> selected() const { return m_selected; }
    void setSelected(std::optional<int> index);

    std::function<void(double seconds)> onSeek = [](double) {};
    std::function<void(Range)> onRange = [](Range) {};

    // The time's x in a view of `bounds`, and a point's time (clamped to the movie).
    static double x(const geo::Rect &bounds, double duration, double seconds);
    static double time(const geo::Rect &bounds, double duration, geo::Point p);

    // The gestures, in view coordinates (the mouse handlers call them).
    void press(geo::Point p);
    void drag(geo::Point p);
    void release();

protected:
    void draw(Canvas &canvas) override;
    void mouseDown(geo::Point p) override { press(p); }
    void mouseDragged(geo::Point p) override { drag(p); }
    void mouseUp(geo::Point) override { release(); }

private:
    std::optional<Range> selectedRange() const;

    double m_duration = 0;
    double m_playhead = 0;
    QList<QImage> m_thumbnails;
    QList<Range> m_ranges;
    std::optional<int> m_selected;
    std::optional<bool> m_dragging; // true: the start edge, false: the end edge
};
