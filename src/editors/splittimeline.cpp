/*
 * Draws the film's thumbnails with the split points and playhead over them, and turns presses into
 * requests to seek or to remove a split. It changes neither the splits nor the playhead itself:
 * the owner hears the signals and calls back with new values. Drawing and hit testing share
 * strip() and x(), so a handle is hit where it is seen.
 */
#include "editors/splittimeline.h"

#include "editors/thumbnailrow.h"
#include "ring/brand.h"
#include "ringview/canvas/canvas.h"
#include "ringview/canvas/draw.h"

#include <QApplication>
#include <QPalette>

#include <cmath>

namespace {
// The inset equals the handle's radius, so a handle at either end of the film still fits inside
// the widget; the band is as high as a handle is wide.
constexpr double sideInset = 9;
constexpr double handleBand = 18;
constexpr double handleRadius = 9;
} // namespace

SplitTimeline::SplitTimeline(QWidget *parent) : ThumbnailStrip(parent)
{
    setFixedHeight(64);
}

void SplitTimeline::setSplits(const QList<double> &splits)
{
    m_splits = splits;
    update();
}

geo::Rect SplitTimeline::strip(const geo::Rect &bounds)
{
    const geo::Rect inner(bounds.minX() + sideInset, bounds.minY(), bounds.width() - 2 * sideInset, bounds.height());
    // At a height of 64 the pictures get 46 and the handles 18. A widget lower than the band gets
    // an empty strip, not a negative height.
    return {inner.minX(), inner.minY(), inner.width(), std::max(0.0, inner.height() - handleBand)};
}

double SplitTimeline::x(const geo::Rect &bounds, double duration, double seconds)
{
    return ThumbnailStrip::x(strip(bounds), duration, seconds);
}

std::optional<double> SplitTimeline::seekTime(const geo::Rect &bounds, double duration, geo::Point p)
{
    if (!(duration > 0))
        return std::nullopt;
    return time(strip(bounds), duration, p);
}

SplitTimeline::Click SplitTimeline::click(const geo::Rect &bounds, double duration, const QList<double> &splits,
                                          geo::Point p)
{
    // Handles are tried before seeking. Where two overlap the earlier in the list wins, and a
    // press in the band that misses them all still seeks.
    if (p.y >= bounds.maxY() - handleBand) {
        for (int i = 0; i < splits.size(); ++i)
            if (std::abs(x(bounds, duration, splits[i]) - p.x) <= handleRadius)
                return {i, std::nullopt};
    }
    return {std::nullopt, seekTime(bounds, duration, p)};
}

void SplitTimeline::mouseDown(geo::Point p)
{
    const Click c = click(bounds(), duration(), m_splits, p);
    if (c.remove)
        emit removeRequested(*c.remove);
    else if (c.seek)
        emit seekRequested(*c.seek);
}

void SplitTimeline::mouseDragged(geo::Point p)
{
    // Dragging only seeks; a split can be removed by the press alone.
    if (const std::optional<double> t = seekTime(bounds(), duration(), p))
        emit seekRequested(*t);
}

void SplitTimeline::draw(Canvas &canvas)
{
    const geo::Rect b = bounds();
    const geo::Rect s = strip(b);
    const QPainterPath rounded = Draw::roundedRect(s, 6);
    canvas.fill(rounded, Qt::black);
    canvas.save();
    canvas.clip(rounded);
    ThumbnailRow::fill(canvas, thumbnails(), s, ThumbnailRow::Fit::fill, 1);
    // The rounded clip must end here, or it would cut off the handles below the strip.
    canvas.restore();
    const QColor brand = Brand::accent(Brand::isDark());
    canvas.fill(Draw::roundedRect(geo::Rect(x(b, duration(), playhead()) - 1, s.minY(), 2, s.height()), 0), Qt::white);
    for (const double split : m_splits) {
        const double at = x(b, duration(), split);
        // The extra 9 carries the line down to the centre of the handle, so the two join without a
        // break.
        canvas.fill(Draw::roundedRect(geo::Rect(at - 1.5, s.minY(), 3, s.height() + 9), 0), brand);
        const geo::Rect handle(at - handleRadius, b.maxY() - handleBand, handleBand, handleBand);
        canvas.fill(Draw::circle(handle.center(), handleRadius), brand);
        const geo::Point c = handle.center();
        QPainterPath cross = Draw::line({c.x - 3.2, c.y - 3.2}, {c.x + 3.2, c.y + 3.2});
        cross.addPath(Draw::line({c.x - 3.2, c.y + 3.2}, {c.x + 3.2, c.y - 3.2}));
        canvas.stroke(cross, Qt::white, 1.6, {}, Qt::RoundCap);
    }
}
