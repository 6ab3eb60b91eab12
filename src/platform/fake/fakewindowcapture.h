#pragma once

#include "platform/windowcapture.h"

#include <QColor>
#include <QList>
#include <QMutex>
#include <QMutexLocker>

namespace platform {

// Window pictures for tests: each capturable window is one colour; every capture is recorded.
class FakeWindowCapture final : public WindowCapture {
public:
    QHash<quint32, QSize> windows;  // what capturable() answers
    QHash<quint32, QColor> colours; // a window's colour; grey when not set
    QList<quint32> failing;         // windows whose capture fails

    QHash<quint32, QSize> capturable() override
    {
        ++snapshots;
        return windows;
    }
    std::optional<QImage> capture(quint32 window, QSize pixels) override
    {
        QMutexLocker lock(&m_mutex);
        m_captures << std::pair(window, pixels);
        if (failing.contains(window) || pixels.isEmpty())
            return std::nullopt;
        QImage image(pixels, QImage::Format_RGB32);
        image.fill(colours.value(window, QColor(128, 128, 128)));
        return image;
    }
    // What was captured, in order, with the size asked for.
    QList<std::pair<quint32, QSize>> captures() const
    {
        QMutexLocker lock(&m_mutex);
        return m_captures;
    }
    int snapshots = 0;

private:
    mutable QMutex m_mutex;
    QList<std::pair<quint32, QSize>> m_captures;
};

} // namespace platform
