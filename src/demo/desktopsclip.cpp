// The Desktops scene: the ring's Desktops item fans out one chip per Desktop, and letting go over a chip
// switches to that Desktop; Desktop 2, 3, then back to 1.
#include "demo/demorecorder.h"
#include "ring/ringitem.h"

namespace demo {

Task<void> DemoRecorder::performDesktops()
{
    camera(QStringLiteral("wide"), 1.0);
    const geo::Point rest = m_screen.restPoint();
    co_await m_script.wait(1.0);
    const QString desktops = RingItem::desktops().name;
    for (const QString &title : {QStringLiteral("Desktop 2"), QStringLiteral("Desktop 3"), QStringLiteral("Desktop 1")}) {
        m_takeLog.progress(QStringLiteral("to ") + title);
        co_await holdShortcut();
        co_await m_script.wait(0.5);
        const std::optional<geo::Point> icon = co_await itemOnRing(desktops);
        if (!icon) {
            m_takeLog.note(title + QStringLiteral(": Desktops isn't on the ring"));
            co_await releaseShortcut();
            co_return;
        }
        co_await move(m_screen.toEvent(*icon), 0.4);
        co_await m_script.wait(0.8);
        co_await aim(title, 0.7);
        co_await releaseShortcut();
        co_await m_script.wait(1.9);
        co_await move(rest, 0.5);
        co_await m_script.wait(0.4);
    }
}

} // namespace demo
