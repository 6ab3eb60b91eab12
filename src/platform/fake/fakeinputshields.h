#pragma once

#include "platform/inputshields.h"

namespace platform {

// A shield that only remembers where it was shown; a test calls `onPress` to stand for a click on it.
class FakeInputShield final : public InputShield {
public:
    explicit FakeInputShield(std::function<void()> press) : onPress(std::move(press)) {}

    std::function<void()> onPress;
    geo::Rect frame;
    bool shown = false;

    [[nodiscard]] bool show(const geo::Rect &shieldFrame) override
    {
        frame = shieldFrame;
        shown = true;
        return true;
    }
    void hide() override { shown = false; }
    bool isShown() const override { return shown; }
    quintptr window() const override { return 1; }
};

// Makes fake shields and keeps the last one made.
class FakeInputShields final : public InputShields {
public:
    FakeInputShield *last = nullptr;

    std::unique_ptr<InputShield> make(std::function<void()> onPress) override
    {
        auto shield = std::make_unique<FakeInputShield>(std::move(onPress));
        last = shield.get();
        return shield;
    }
};

} // namespace platform
