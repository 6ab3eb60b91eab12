#pragma once

#include "editors/thumbnailstrip.h"

#include <QList>

#include <optional>

// The strip under the split editor's player: thumbnails side by side, the playhead, and the split points
// with a round handle each above the strip. A click or drag on the strip asks to seek there; a click on a
// handle asks to remove that split. It holds plain seconds and reports through its two signals.
class SplitTimeline final : public ThumbnailStrip {
    Q_OBJECT
public:
    explicit SplitTimeline(QWidget *parent = nullptr);

    const QList<double> &splits() const { return m_splits; }
    void setSplits(const QList<double> &splits);

    // The geometry of a view of `bounds`: the strip (below the 18-point handle band, 9 points in from either
    // side), a time's x, and what a click at a point does.
    static geo::Rect strip(const geo::Rect &bounds);
    static double x(const geo::Rect &bounds, double duration, double seconds);
    struct Click {
        std::optional<int> remove; // the handle hit
        std::optional<double> seek; // else the time to go to (none while the duration is unknown)
        friend bool operator==(const Click &, const Click &) = default;
    };
    static Click click(const geo::Rect &bounds, double duration, const QList<double> &splits, geo::Point p);
    static std::optional<double> seekTime(const geo::Rect &bounds, double duration, geo::Point p);

signals:
    // The split whose handle was clicked.
    void removeRequested(int index);

protected:
    void draw(Canvas &canvas) override;
    void mouseDown(geo::Point p) override;
    void mouseDragged(geo::Point p) override;

private:
    QList<double> m_splits;
};
