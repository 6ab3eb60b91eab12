/*
 * Reads Qt's screen list and cursor and hands both out with y running up from the primary screen's
 * bottom edge. The free functions add fallbacks on top, for a missing service or a point outside
 * every screen.
 */
#include "platform/qtscreens.h"

#include "platform/registry.h"
#include "platform/screengeometry.h"

#include <QCursor>
#include <QGuiApplication>
#include <QScreen>

namespace platform {

geo::Point pointerOrOrigin()
{
    auto *screens = serviceIfInstalled<Screens>();
    return screens ? screens->pointer().value_or(geo::Point()) : geo::Point();
}

std::optional<ScreenInfo> screenAt(const QList<ScreenInfo> &screens, geo::Point point)
{
    for (const ScreenInfo &s : screens) {
        if (s.frame.contains(point))
            return s;
    }
    if (screens.isEmpty())
        return std::nullopt;
    // Stands for the primary screen only because all() puts that one first.
    return screens.first();
}

QList<ScreenInfo> QtScreens::all()
{
    QList<ScreenInfo> result;
    if (!qGuiApp)
        return result;
    const QScreen *primary = QGuiApplication::primaryScreen();
    auto add = [&](const QScreen *s) {
        result.append({s->name(), screens::frame(s), screens::visibleFrame(s)});
    };
    if (primary)
        add(primary);
    for (const QScreen *s : QGuiApplication::screens()) {
        if (s != primary)
            add(s);
    }
    return result;
}

std::optional<geo::Point> QtScreens::pointer()
{
    if (!qGuiApp || !QGuiApplication::primaryScreen())
        return std::nullopt;
    // With a primary bottom of 1080, a cursor at y 1000 comes out as y 80.
    const QPoint p = QCursor::pos();
    // The pointer's height above the primary screen's bottom edge; y runs up from there.
    return geo::Point(p.x(), screens::primaryBottom() - p.y());
}

} // namespace platform
