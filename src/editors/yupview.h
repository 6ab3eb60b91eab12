#pragma once

#include "geo/point.h"
#include "geo/rect.h"

#include <QWidget>

class Canvas;

// A widget that draws and hears the mouse in the system's geometry: points, y running up, origin at the
// bottom-left corner. It paints through the ring's canvas (which flips once) and hands mouse positions over
// flipped the same way, so the editors' views are written as their geometry is defined.
class YUpView : public QWidget {
public:
    explicit YUpView(QWidget *parent = nullptr);

    // The view's own rectangle: origin (0, 0), its width and height.
    geo::Rect bounds() const;
    // A position in Qt's widget coordinates (y down) in the view's geometry, and back.
    geo::Point fromWidget(QPointF position) const;
    QPointF toWidget(geo::Point point) const;

protected:
    virtual void draw(Canvas &canvas) = 0;
    virtual void mouseDown(geo::Point) {}
    virtual void mouseDragged(geo::Point) {}
    virtual void mouseUp(geo::Point) {}

    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
};
