#pragma once

#include "editors/yupview.h"

#include <QImage>
#include <QList>

// The timeline the cutting editors draw under the player: the film's duration, its thumbnails and the
// playhead, and where a time lies along the strip. The marks on it (split points, redaction ranges) are the
// subclass's; a click or drag that means "go there" is heard as seekRequested.
class ThumbnailStrip : public YUpView {
    Q_OBJECT
public:
    explicit ThumbnailStrip(QWidget *parent = nullptr);

    double duration() const { return m_duration; }
    void setDuration(double seconds);
    double playhead() const { return m_playhead; }
    void setPlayhead(double seconds);
    const QList<QImage> &thumbnails() const { return m_thumbnails; }
    void setThumbnails(const QList<QImage> &images);

    // The x of `seconds` along `strip` for a film of `duration`, and the time at a point's x (clamped to the
    // film).
    static double x(const geo::Rect &strip, double duration, double seconds);
    static double time(const geo::Rect &strip, double duration, geo::Point p);

signals:
    void seekRequested(double seconds);

private:
    double m_duration = 0;
    double m_playhead = 0;
    QList<QImage> m_thumbnails;
};
