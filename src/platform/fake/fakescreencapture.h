#pragma once

#include "platform/screencapture.h"

#include <QList>

namespace platform {

// An in-memory screen: every capture is a red picture of the asked size, and the asked rectangles are kept.
class FakeScreenCapture final : public ScreenCapture {
public:
    bool composited = true;
    bool keepsScreen = true;
    QList<geo::Rect> captured;

    std::optional<QImage> capture(const geo::Rect &rect) override
    {
        captured.append(rect);
        QImage image(int(rect.width()), int(rect.height()), QImage::Format_RGB32);
        image.fill(Qt::red);
        return image;
    }
    bool compositing() override { return composited; }
    bool keepsScreenUntilPainted(quintptr) override { return keepsScreen; }
};

} // namespace platform
