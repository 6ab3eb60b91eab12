/*
 * Flips y between the two coordinate systems about one line, the primary screen's bottom edge. The
 * overloads without a bottom look that edge up on each call, and the frame functions build on
 * them.
 */
#include "platform/screengeometry.h"

#include <QGuiApplication>
#include <QScreen>

#include <cmath>

namespace platform::screens {

int primaryBottom()
{
    const QScreen *primary = qGuiApp ? QGuiApplication::primaryScreen() : nullptr;
    if (!primary)
        return 0;
    const QRect g = primary->geometry();
    // QRect::bottom() would be one pixel short, as it returns y + height - 1.
    return g.y() + g.height();
}

geo::Rect toSystem(const QRect &rect, int bottom)
{
    // With bottom 1080, y 100 and height 50 give 930: the rectangle's lower edge becomes its
    // origin.
    return {double(rect.x()), double(bottom - (rect.y() + rect.height())), double(rect.width()), double(rect.height())};
}

geo::Rect toSystem(const QRect &rect)
{
    return toSystem(rect, primaryBottom());
}

QRect fromSystem(const geo::Rect &rect, int bottom)
{
    const int x = int(std::lround(rect.minX()));
    const int w = int(std::lround(rect.width()));
    const int h = int(std::lround(rect.height()));
    const int top = bottom - int(std::lround(rect.maxY()));
    return {x, top, w, h};
}

QRect fromSystem(const geo::Rect &rect)
{
    return fromSystem(rect, primaryBottom());
}

geo::Rect frame(const QScreen *screen)
{
    return screen ? toSystem(screen->geometry()) : geo::Rect{};
}

geo::Rect visibleFrame(const QScreen *screen)
{
    return screen ? toSystem(screen->availableGeometry()) : geo::Rect{};
}

} // namespace platform::screens
