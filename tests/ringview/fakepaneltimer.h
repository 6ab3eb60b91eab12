#pragma once

#include "ringview/ringpanel.h"

// The panel's delayed-hide timer, fired by hand. (The panel's platform services have their fakes in
// platform/fake/.)
class FakeTimer final : public platform::Timer {
public:
    void start(int ms, bool, std::function<void()> action) override
    {
        lastDelay = ms;
        ++starts;
        m_action = std::move(action);
    }
    void stop() override { m_action = nullptr; }
    bool isActive() const override { return bool(m_action); }
    void fire()
    {
        auto action = std::move(m_action);
        m_action = nullptr;
        if (action)
            action();
    }
    int lastDelay = 0;
    int starts = 0;

private:
    std::function<void()> m_action;
};
