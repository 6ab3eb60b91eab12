/*
 * Draws the timeline and turns mouse gestures into requests. press() decides whether a gesture
 * drags an edge or seeks, drag() acts on that choice and release() ends it. The strip does not
 * alter its own ranges: it emits rangeRequested and shows what setRanges() gives it.
 */
#include "editors/rangestrip.h"

#include "editors/thumbnailrow.h"
#include "ring/brand.h"
#include "ringview/canvas/canvas.h"
#include "ringview/canvas/draw.h"

#include <QApplication>
#include <QPalette>

#include <cmath>

namespace {
// How close to an edge, in view coordinates, a press must be to take hold of it.
constexpr double edgeReach = 6;
constexpr double shortestRange = 0.1;
} // namespace

RangeStrip::RangeStrip(QWidget *parent) : ThumbnailStrip(parent)
{
}

void RangeStrip::setRanges(const QList<Range> &ranges)
{
    m_ranges = ranges;
    update();
}

void RangeStrip::setSelected(std::optional<int> index)
{
    m_selected = index;
    update();
}

std::optional<RangeStrip::Range> RangeStrip::selectedRange() const
{
    // setRanges() leaves the selection alone, so the index may lie past a shorter list and is
    // checked at each use.
    if (m_selected && *m_selected >= 0 && *m_selected < m_ranges.size())
        return m_ranges[*m_selected];
    return std::nullopt;
}

void RangeStrip::press(geo::Point p)
{
    const geo::Rect b = bounds();
    if (const std::optional<Range> range = selectedRange()) {
        // The start edge is tested first and wins when both are in reach, as for a press midway
        // between edges 8 apart.
        if (std::abs(p.x - x(b, duration(), range->first)) <= edgeReach) {
            m_dragging = true;
            return;
        }
        if (std::abs(p.x - x(b, duration(), range->second)) <= edgeReach) {
            m_dragging = false;
            return;
        }
    }
    m_dragging.reset();
    emit seekRequested(time(b, duration(), p));
}

void RangeStrip::drag(geo::Point p)
{
    const double t = time(bounds(), duration(), p);
    const std::optional<Range> range = selectedRange();
    if (m_dragging && range) {
        const auto [start, end] = *range;
        // The dragged edge stops short of the other one: with a range of 2 to 5, pulling the start
        // to 6 asks for 4.9 to 5.
        if (*m_dragging)
            emit rangeRequested({std::min(t, end - shortestRange), end});
        else
            emit rangeRequested({start, std::max(t, start + shortestRange)});
    }
    emit seekRequested(t);
}

void RangeStrip::release()
{
    m_dragging.reset();
}

void RangeStrip::draw(Canvas &canvas)
{
    const geo::Rect b = bounds();
    const double h = b.height();
    const QPainterPath rounded = Draw::roundedRect(b, 6);
    canvas.fill(rounded, Qt::black);
    canvas.save();
    canvas.clip(rounded);
    ThumbnailRow::fill(canvas, thumbnails(), b, ThumbnailRow::Fit::wide, 0.6);
    const QColor brand = Brand::accent(Brand::isDark());
    for (int i = 0; i < m_ranges.size(); ++i) {
        const double x0 = x(b, duration(), m_ranges[i].first);
        const double x1 = x(b, duration(), m_ranges[i].second);
        // Keeps a range visible when its ends fall on almost the same x.
        const double width = std::max(2.0, x1 - x0);
        if (m_selected == i) {
            canvas.fill(Draw::roundedRect(geo::Rect(x0, 0, width, h), 0), Draw::withAlpha(brand, 0.45));
            canvas.fill(Draw::roundedRect(geo::Rect(x0, 0, 4, h), 0), brand);
            canvas.fill(Draw::roundedRect(geo::Rect(x0 + width - 4, 0, 4, h), 0), brand);
        } else {
            canvas.fill(Draw::roundedRect(geo::Rect(x0, h - 6, width, 4), 0), Draw::white(1, 0.5));
        }
    }
    canvas.restore();
    // Drawn last, so it lies over the ranges; the 1 taken off centres the 2-wide line on its time.
    canvas.fill(Draw::roundedRect(geo::Rect(x(b, duration(), playhead()) - 1, 0, 2, h), 0), Qt::white);
}
