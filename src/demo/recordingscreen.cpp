/*
 * Answers each geometry question from the first entry of the screen list, which is fetched again
 * on every call, so a changed screen layout shows up at the next call. Conversions to event
 * coordinates subtract from the screen's top edge and leave x as it is.
 */
#include "demo/recordingscreen.h"

#include "platform/screengeometry.h"

namespace demo {

RecordingScreen::RecordingScreen(std::function<QList<platform::ScreenInfo>()> screens, double scale)
    : m_screens(std::move(screens)), m_scale(scale)
{
}

geo::Size RecordingScreen::size() const
{
    const QList<platform::ScreenInfo> screens = m_screens();
    return screens.isEmpty() ? geo::Size() : screens.first().frame.size;
}

std::optional<QRect> RecordingScreen::pixels() const
{
    const QList<platform::ScreenInfo> screens = m_screens();
    if (screens.isEmpty())
        return std::nullopt;
    const QRect area = platform::screens::fromSystem(screens.first().frame);
    // Each value is rounded on its own after scaling: at scale 1.5 a width of 1367 gives 2050.5
    // and so 2051 pixels.
    return QRect(qRound(area.x() * m_scale), qRound(area.y() * m_scale), qRound(area.width() * m_scale),
                 qRound(area.height() * m_scale));
}

geo::Rect RecordingScreen::visibleArea() const
{
    const QList<platform::ScreenInfo> screens = m_screens();
    if (screens.isEmpty())
        return {};
    const platform::ScreenInfo &s = screens.first();
    // With y up, the gap above the free area is the difference of the two top edges: a frame
    // reaching 900 and a visible frame from 60 to 875 give y 25 and height 815.
    return {s.visibleFrame.minX(), s.frame.maxY() - s.visibleFrame.maxY(), s.visibleFrame.width(),
            s.visibleFrame.height()};
}

geo::Point RecordingScreen::restPoint() const
{
    const geo::Rect v = visibleArea();
    return {v.minX() + 0.47 * v.width(), v.minY() + 0.55 * v.height()};
}

double RecordingScreen::top() const
{
    const QList<platform::ScreenInfo> screens = m_screens();
    return screens.isEmpty() ? 0 : screens.first().frame.maxY();
}

double RecordingScreen::left() const
{
    const QList<platform::ScreenInfo> screens = m_screens();
    return screens.isEmpty() ? 0 : screens.first().frame.minX();
}

geo::Rect RecordingScreen::frame() const
{
    const QList<platform::ScreenInfo> screens = m_screens();
    return screens.isEmpty() ? geo::Rect() : toEvent(screens.first().frame);
}

geo::Point RecordingScreen::toEvent(geo::Point p) const
{
    return {p.x, top() - p.y};
}

geo::Rect RecordingScreen::toEvent(const geo::Rect &r) const
{
    // The upper edge, maxY in system geometry, becomes the event rectangle's minY: with the top at
    // 900, y 100 and height 200 give 600.
    return {r.minX(), top() - r.maxY(), r.width(), r.height()};
}

} // namespace demo
