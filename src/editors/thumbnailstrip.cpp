/*
 * Keeps the values a timeline is drawn from, asking for a repaint on each change, and converts
 * between times and positions along a strip.
 */
#include "editors/thumbnailstrip.h"

#include <algorithm>

ThumbnailStrip::ThumbnailStrip(QWidget *parent) : YUpView(parent)
{
}

void ThumbnailStrip::setDuration(double seconds)
{
    m_duration = seconds;
    update();
}

void ThumbnailStrip::setPlayhead(double seconds)
{
    m_playhead = seconds;
    update();
}

void ThumbnailStrip::setThumbnails(const QList<QImage> &images)
{
    m_thumbnails = images;
    update();
}

double ThumbnailStrip::x(const geo::Rect &strip, double duration, double seconds)
{
    // An unknown duration puts each time at the left edge; times past the end are not clamped.
    return strip.minX() + strip.width() * (duration > 0 ? seconds / duration : 0);
}

double ThumbnailStrip::time(const geo::Rect &strip, double duration, geo::Point p)
{
    const double fraction = strip.width() > 0 ? std::clamp((p.x - strip.minX()) / strip.width(), 0.0, 1.0) : 0;
    return duration * fraction;
}
