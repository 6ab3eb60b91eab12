#pragma once

#include "editors/yupview.h"

#include <QSizeF>

#include <functional>
#include <memory>

class VideoPlayer;

// The picture of a movie, aspect-fit inside the view 12 points from every edge, on black. It plays the file
// through the editors' player and knows the size the picture is shown at, so overlays can map their points
// to video pixels through videoRect().
class VideoStage final : public YUpView {
    Q_OBJECT
public:
    explicit VideoStage(const QString &path, QWidget *parent = nullptr);
    ~VideoStage() override;

    VideoPlayer &player() const { return *m_player; }

    // The picture's size as shown, in pixels; (0, 0) until known (or without a video track). Setting it lays
    // the view out again and then says laidOut.
    QSizeF displaySize() const { return m_displaySize; }
    void setDisplaySize(QSizeF size);


    // Where the picture lies in the view (y up).
    geo::Rect videoRect() const;
    // The area the picture may take: the bounds inset by 12 points.
    geo::Rect videoArea() const;
    // The largest rectangle of `size`'s aspect ratio centred in `area`; the area itself for an empty size.
    static geo::Rect fit(const geo::Rect &area, QSizeF size);

protected:
    void draw(Canvas &canvas) override;
    void resizeEvent(QResizeEvent *event) override;

signals:
    // After every layout and every change of the display size.
    void laidOut();

private:
    void relayout();

    std::unique_ptr<VideoPlayer> m_player;
    QSizeF m_displaySize{0, 0};
};
