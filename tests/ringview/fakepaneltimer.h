#pragma once

#include "ringview/ringpanel.h"

// The panel's delayed-hide timer, fired by hand. (The panel's platform services have their fakes in
// platform/fake/.)
class FakeTimer final : public PanelTimer {
public:
    void start(int ms, std::function<void()> action) override
    {
        lastDelay = ms;
        ++starts;
        m_action = std::move(action);
    }
    void cancel() override { m_action = nullptr; }
    bool isPending() const override { return bool(m_action); }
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
