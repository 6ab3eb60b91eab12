#pragma once

#include "platform/screencapture.h"

#include <QList>
#include <QTimer>

namespace platform {

// An in-memory screen: every capture is a red picture of the asked size, and the asked rectangles are kept; a
// capture for later arrives at the next turn of the event loop.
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
    void captureLater(const geo::Rect &rect, QObject *context, std::function<void(std::optional<QImage>)> done) override
    {
        std::optional<QImage> picture = capture(rect);
        QTimer::singleShot(0, context, [done = std::move(done), picture = std::move(picture)] { done(picture); });
    }
    bool compositing() override { return composited; }
    bool keepsScreenUntilPainted(quintptr) override { return keepsScreen; }
};

} // namespace platform
