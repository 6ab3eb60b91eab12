#pragma once

#include <QIcon>
#include <QPixmap>
#include <QList>
#include <QPointF>
#include <QSizeF>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <optional>

// The welcome page's looping picture of the ring: the user's app icons on a ring, and the pointer gliding
// from the centre toward one icon, which lights up, and back; each 2.2 s loop takes the next icon clockwise.
// Every frame is a pure function of the time and the size. The ring with its icons is drawn once into a
// picture; a frame repaints only what moved (the pointer's path and the icon that lights up or goes out),
// and nothing at all while the pointer rests.
class FlickDemo final : public QWidget {
    Q_OBJECT
public:
    static constexpr double cycle = 2.2;

    struct Frame {
        QPointF centre;
        double radius = 0;       // of the icons' ring
        double iconSize = 0;
        double lineWidth = 0;    // of the guide ring
        int target = 0;
        bool lit = false;
        QList<QPointF> icons;    // centres, icon 0 at the top, then clockwise
        double reach = 0;        // the pointer's distance from the centre
        QPointF pointer;         // the arrow's centre (with its 4, 8 offset)
    };
    // The frame at `seconds` (since 1 January 2001, UTC) for `count` icons in a w × h area (y down).
    static Frame frame(double seconds, int count, QSizeF size);
    // What must be repainted to go from one frame to the next, in the frames' coordinates: empty when
    // nothing moved.
    static QRectF changed(const Frame &before, const Frame &after);

    // `clock` gives the seconds; the default is the wall clock.
    explicit FlickDemo(QList<QIcon> icons, std::function<double()> clock = {}, QWidget *parent = nullptr);
    QSize sizeHint() const override { return {230, 238}; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    QRectF area() const;
    void advance();
    // The ring at the widget's size and pixel ratio, and the icons' pictures at both sizes, made when missing.
    const QPixmap &still();

    QList<QIcon> m_icons;
    std::function<double()> m_clock;
    QTimer m_frames;
    QPixmap m_still;
    QList<QPixmap> m_iconPictures; // at the icons' size
    QList<QPixmap> m_litPictures;  // at the lit size
    std::optional<Frame> m_shown; // the frame last asked to be painted
};
