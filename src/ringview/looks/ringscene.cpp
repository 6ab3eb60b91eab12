#include "ringview/looks/ringscene.h"

#include "ringview/canvas/draw.h"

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

void Draw::label(Canvas &canvas, const RingScene &scene, geo::Point point, double maxWidth, const QColor &color,
                 const QColor &secondary, const std::optional<QFont> &font,
                 const std::function<void(const geo::Rect &)> &background)
{
    label(canvas, scene.selectedName(), scene.windowTitle, point, maxWidth, color, secondary, font, background);
}
