/*
 * Replaces the panel's timer, grab, capture and shields with objects that only record state.
 * Nothing happens by itself: a test sets the public fields, drives the panel, fires the timer or
 * calls a shield's onPress, and then reads the fields back.
 */
#pragma once

#include "platform/inputgrab.h"
#include "platform/inputshields.h"
#include "platform/screencapture.h"
#include "ringview/ringpanel.h"

#include <QList>

// In-memory stand-ins for the panel's platform services and its delayed-hide timer.
class FakeTimer final : public PanelTimer {
public:
    // A new start replaces the pending action, so only the latest one can fire. The delay is
    // recorded but never waited for.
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
        // The action is taken out before it runs, so it sees the timer as idle and may start it
        // again without that start being wiped afterwards.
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

class FakeGrab final : public platform::InputGrab {
public:
    bool grab(quintptr window) override
    {
        // A refused grab leaves held and window as they were.
        if (!available)
            return false;
        held = true;
        this->window = window;
        return true;
    }
    // The window value stays, so a test can still see which window was grabbed last.
    void release() override { held = false; }
    bool isHeld() const override { return held; }
    void tick() override { ++ticks; }
    void cover(quintptr) override {}
    void uncover(quintptr) override {}
    bool available = true;
    bool held = false;
    quintptr window = 0;
    int ticks = 0;
};

class FakeCapture final : public platform::ScreenCapture {
public:
    std::optional<QImage> capture(const geo::Rect &rect) override
    {
        captured.append(rect);
        // One pixel per point, with fractions cut off: a width of 10.9 gives 10.
        QImage image(int(rect.width()), int(rect.height()), QImage::Format_RGB32);
        image.fill(Qt::red);
        return image;
    }
    bool compositing() override { return composited; }
    bool composited = true;
    QList<geo::Rect> captured;
};

class FakeShield final : public platform::InputShield {
public:
    explicit FakeShield(std::function<void()> onPress) : onPress(std::move(onPress)) {}
    bool show(const geo::Rect &f) override
    {
        frame = f;
        shown = true;
        return true;
    }
    void hide() override { shown = false; }
    bool isShown() const override { return shown; }
    quintptr window() const override { return 1; }
    std::function<void()> onPress;
    geo::Rect frame;
    bool shown = false;
};

class FakeShields final : public platform::InputShields {
public:
    std::unique_ptr<platform::InputShield> make(std::function<void()> onPress) override
    {
        auto shield = std::make_unique<FakeShield>(std::move(onPress));
        last = shield.get();
        return shield;
    }
    // Points to the newest shield without owning it. The caller of make holds the shield, so this
    // is valid only while that caller keeps it.
    FakeShield *last = nullptr;
};
