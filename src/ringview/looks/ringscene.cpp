#include "ringview/looks/ringscene.h"

#include "ringview/canvas/draw.h"

#include <algorithm>
#include <cmath>

std::optional<QString> RingScene::selectedName() const
{
    if (pickedName)
        return pickedName;
    if (selectedApp && *selectedApp >= 0 && *selectedApp < apps.size())
        return apps[*selectedApp].name;
    return std::nullopt;
}

geo::Point RingScene::iconCenter(int i) const
{
    return Draw::at(center, layout.angle(i), layout.radius);
}

double RingScene::clearWidth(double midY, double height) const
{
    const double side = layout.iconSize / 2, end = height / 2, clear = end + 4;
    double half = layout.outerRadius();
    for (int i = 0; i < layout.count; ++i) {
        const geo::Point c = iconCenter(i);
        const double inner = std::abs(c.x - center.x) - side; // the icon's edge nearest the centre line
        const double dy = std::max(std::abs(c.y - midY) - side, 0.0);
        if (inner <= 0 || dy >= clear)
            continue;
        // The pill's round end, a circle of radius `end`, stops `clear` short of the icon's square.
        half = std::min(half, inner - std::sqrt(clear * clear - dy * dy) + end);
    }
    return 2 * std::max(half, 0.0);
}

void Draw::label(Canvas &canvas, const RingScene &scene, geo::Point point, double maxWidth, const QColor &color,
                 const QColor &secondary, const std::optional<QFont> &font,
                 const std::function<void(const geo::Rect &)> &background)
{
    // The one-line pill may be wider than the look's measure where the icons beside it leave room: the
    // hole of a small ring is narrower than many names in the desktop's type.
    if (!scene.windowTitle)
        maxWidth = std::max(maxWidth, scene.clearWidth(point.y, labelPillHeight));
    label(canvas, scene.selectedName(), scene.windowTitle, point, maxWidth, color, secondary, font, background);
}
