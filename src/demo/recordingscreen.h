#pragma once

#include "geo/point.h"
#include "geo/rect.h"
#include "geo/size.h"
#include "platform/screens.h"

#include <QList>
#include <QRect>

#include <functional>
#include <optional>

namespace demo {

// The screen a take is recorded on, the primary one, and its geometry in the event log's terms: event
// coordinates have their origin at the screen's top left, y down (system geometry has y up).
class RecordingScreen final {
public:
    // `screens` lists the screens, the primary one first (system geometry); `scale` is its pixels per point.
    RecordingScreen(std::function<QList<platform::ScreenInfo>()> screens, double scale);

    // The screen's size in points; empty without a screen.
    geo::Size size() const;
    // The screen in the display's pixels; none without a screen.
    std::optional<QRect> pixels() const;
    double scale() const { return m_scale; }

    // The area the desktop leaves free of panels, and the pointer's rest point in it (event coordinates).
    geo::Rect visibleArea() const;
    geo::Point restPoint() const;
    // A screen point or rectangle as an event point or rectangle.
    geo::Point toEvent(geo::Point screenPoint) const;
    geo::Rect toEvent(const geo::Rect &screenRect) const;
    // The screen's left edge in system geometry (0 without a screen): the log's x coordinates start there.
    double left() const;
    // The whole screen as an event rectangle; empty without a screen.
    geo::Rect frame() const;

private:
    double top() const;

    std::function<QList<platform::ScreenInfo>()> m_screens;
    double m_scale;
};

} // namespace demo
