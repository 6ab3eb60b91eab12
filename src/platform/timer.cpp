#include "platform/timer.h"

#include <QTimer>

namespace platform {

namespace {

class MainLoopTimer final : public Timer {
public:
    MainLoopTimer()
    {
        m_timer.setTimerType(Qt::PreciseTimer);
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            if (!m_timer.isSingleShot()) {
                // A copy: the action may stop the timer, which drops the stored one.
                const auto action = m_action;
                if (action)
                    action();
                return;
            }
            // A one-shot action may start the timer again; it must not be destroyed while it runs.
            auto action = std::move(m_action);
            m_action = nullptr;
            if (action)
                action();
        });
    }
    void start(int ms, bool repeating, std::function<void()> action) override
    {
        m_action = std::move(action);
        m_timer.setSingleShot(!repeating);
        m_timer.start(ms);
    }
    void stop() override
    {
        m_timer.stop();
        m_action = nullptr;
    }
    bool isActive() const override { return m_timer.isActive(); }

private:
    QTimer m_timer;
    std::function<void()> m_action;
};

} // namespace

std::unique_ptr<Timer> makeMainLoopTimer()
{
    return std::make_unique<MainLoopTimer>();
}

} // namespace platform
