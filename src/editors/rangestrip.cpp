#include "editors/rangestrip.h"

#include "editors/thumbnailrow.h"
#include "ring/brand.h"
#include "ringview/canvas/canvas.h"
#include "ringview/canvas/draw.h"

#include <QApplication>
#include <QPalette>

#include <cmath>

namespace {
constexpr double edgeReach = 6;
constexpr double shortestRange = 0.1;
} // namespace

RangeStrip::RangeStrip(QWidget *parent) : YUpView(parent)
{
}

void RangeStrip::setDuration(double seconds)
{
    m_duration = seconds;
    update();
}

void RangeStrip::setPlayhead(double seconds)
{
    m_playhead = seconds;
    update();
}

void RangeStrip::setThumbnails(const QList<QImage> &images)
{
    m_thumbnails = images;
    update();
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

double RangeStrip::x(const geo::Rect &bounds, double duration, double seconds)
{
    return bounds.minX() + bounds.width() * (duration > 0 ? seconds / duration : 0);
}

double RangeStrip::time(const geo::Rect &bounds, double duration, geo::Point p)
{
    const double fraction = bounds.width() > 0 ? std::clamp((p.x - bounds.minX()) / bounds.width(), 0.0, 1.0) : 0;
    return duration * fraction;
}

std::optional<RangeStrip::Range> RangeStrip::selectedRange() const
{
    if (m_selected && *m_selected >= 0 && *m_selected < m_ranges.size())
        return m_ranges[*m_selected];
    return std::nullopt;
}

void RangeStrip::press(geo::Point p)
{
    const geo::Rect b = bounds();
    if (const std::optional<Range> range = selectedRange()) {
        if (std::abs(p.x - x(b, m_duration, range->first)) <= edgeReach) {
            m_dragging = true;
            return;
        }
        if (std::abs(p.x - x(b, m_duration, range->second)) <= edgeReach) {
            m_dragging = false;
            return;
        }
    }
    m_dragging.reset();
    if (onSeek)
        onSeek(time(b, m_duration, p));
}

void RangeStrip::drag(geo::Point p)
{
    const double t = time(bounds(), m_duration, p);
    const std::optional<Range> range = selectedRange();
    if (m_dragging && range && onRange) {
        const auto [start, end] = *range;
        if (*m_dragging)
            onRange({std::min(t, end - shortestRange), end});
        else
            onRange({start, std::max(t, start + shortestRange)});
    }
    if (onSeek)
        onSeek(t);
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
    ThumbnailRow::fill(canvas, m_thumbnails, b, ThumbnailRow::Fit::wide, 0.6);
    const QColor brand = Brand::accent(Brand::isDark());
    for (int i = 0; i < m_ranges.size(); ++i) {
        const double x0 = x(b, m_duration, m_ranges[i].first);
        const double x1 = x(b, m_duration, m_ranges[i].second);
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
    canvas.fill(Draw::roundedRect(geo::Rect(x(b, m_duration, m_playhead) - 1, 0, 2, h), 0), Qt::white);
}
