// The put-away scene: picking, on the ring, the app that is already in front hides it; twice.
#include "demo/demorecorder.h"

namespace demo {

Task<void> DemoRecorder::performPutAway()
{
    camera(QStringLiteral("wide"), 1.0);
    const geo::Point rest = m_screen.restPoint();
    co_await m_script.wait(1.4);
    for (int pass = 1; pass <= 2; ++pass) {
        m_takeLog.progress(QStringLiteral("put away %1").arg(pass));
        co_await holdShortcut();
        co_await m_script.wait(0.5);
        const std::optional<geo::Point> icon = co_await itemOnRing(m_stage.browserName());
        if (!icon) {
            m_takeLog.note(QStringLiteral("put away %1: %2 isn't on the ring").arg(pass).arg(m_stage.browserName()));
            co_await releaseShortcut();
            co_return;
        }
        co_await move(m_screen.toEvent(*icon), 0.4);
        co_await m_script.wait(0.75);
        co_await releaseShortcut();
        co_await m_script.wait(1.7);
        co_await move(rest, 0.6);
        co_await m_script.wait(0.5);
    }
}

} // namespace demo
