/*
 * Lets a caller drive the ring as a demonstration: it finds items and chips by their text as
 * screen points, triggers the right click and watches a menu. The points come from the view's
 * current layout plus the panel's origin, so they hold only until either changes. While the ring
 * is hidden there is no point to give.
 */
#include "controller/ringcontroller.h"
#include "ringview/canvas/draw.h"
#include "ringview/ringpanel.h"
#include "ringview/ringview.h"

#include <QPointer>

#include <utility>

std::optional<geo::Point> RingController::demoItemPoint(const QString &name) const
{
    if (m_s.mode == RingMode::hidden || m_s.filling.apps.isEmpty())
        return std::nullopt;
    const RingViewState &s = view()->state();
    for (int i = 0; i < m_s.filling.apps.size(); ++i)
        if (m_s.filling.apps[i].name == name)
            return m_panel->frame().origin + Draw::at(s.ringCenter, s.layout.angle(i), s.layout.radius);
    return std::nullopt;
}

std::optional<geo::Point> RingController::demoChipPoint(const QString &text) const
{
    if (m_s.mode == RingMode::hidden)
        return std::nullopt;
    for (const WindowChip &chip : view()->chips())
        if (chip.title().startsWith(text))
            return m_panel->frame().origin + chip.frame.center();
    return std::nullopt;
}

void RingController::demoRightClick()
{
    rightClicked();
}

// Wraps the present popUpMenu handler, which still runs afterwards. The exchange empties the
// member before the watcher is called, so it sees one menu only.
void RingController::demoWatchNextMenu(std::function<void(const MenuModel &)> seen)
{
    m_demoNextMenu = std::move(seen);
    QPointer<RingController> self(this);
    m_interactions.popUpMenu = [self, shown = m_interactions.popUpMenu](const MenuModel &model) {
        if (self) {
            if (const auto watcher = std::exchange(self->m_demoNextMenu, {}))
                watcher(model);
        }
        if (shown)
            shown(model);
    };
}

std::optional<RingController::DemoRing> RingController::demoRing() const
{
    if (m_s.mode == RingMode::hidden)
        return std::nullopt;
    return DemoRing{ringCenterOnScreen(), view()->state().layout.outerRadius()};
}
