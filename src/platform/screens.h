#pragma once

#include "geo/point.h"
#include "geo/rect.h"

#include <QList>
#include <QString>

#include <optional>

namespace platform {

// One display as the ring sees it, in the system's geometry (points, y up, origin at the bottom-left
// corner of the primary screen).
struct ScreenInfo {
    QString name;
    geo::Rect frame;        // the whole screen
    geo::Rect visibleFrame; // the screen less panels and docks that reserve space (struts)
    bool operator==(const ScreenInfo &) const = default;
};

// The screens and the pointer. The window system's y-down coordinates are converted here, once.
class Screens {
public:
    virtual ~Screens() = default;
    // Every screen, the primary one first; empty when no display is connected.
    virtual QList<ScreenInfo> all() = 0;
    // Where the pointer is; none when the window system cannot say (no display, server gone).
    virtual std::optional<geo::Point> pointer() = 0;
};

// Where the installed screens say the pointer is, else the origin: where a note or a menu stands when
// nothing says where the pointer is (no screens service, no display).
geo::Point pointerOrOrigin();

// The screen that contains the point, else the primary screen; none when the list is empty.
std::optional<ScreenInfo> screenAt(const QList<ScreenInfo> &screens, geo::Point point);

} // namespace platform
