#pragma once

#include <QIcon>
#include <QList>
#include <QPointF>
#include <QSizeF>
#include <QTimer>
#include <QWidget>

#include <functional>

// The welcome page's looping picture of the ring: the user's app icons on a ring, and the pointer gliding
// from the centre toward one icon, which lights up, and back; each 2.2 s loop takes the next icon clockwise.
// Every frame is a pure function of the time and the size.
class DovuvDemo final : public QWidget {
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

    // `clock` gives the seconds; the default is the wall clock.
    explicit DovuvDemo(QList<QIcon> icons, std::function<double()> clock = {}, QWidget *parent = nullptr);
    QSize sizeHint() const override { return {230, 238}; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    QList<QIcon> m_icons;
    std::function<double()> m_clock;
    QTimer m_frames;
};
