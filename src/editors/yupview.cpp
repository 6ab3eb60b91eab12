/*
 * Turns Qt's y-down widget events into calls on a subclass's y-up hooks: painting goes to draw()
 * through a canvas given the widget's height, and left-button input reaches the mouse hooks with
 * its position converted.
 */
#include "editors/yupview.h"

#include "ringview/canvas/paintercanvas.h"

#include <QMouseEvent>
#include <QPainter>

YUpView::YUpView(QWidget *parent) : QWidget(parent)
{
}

geo::Rect YUpView::bounds() const
{
    return {0, 0, double(width()), double(height())};
}

geo::Point YUpView::fromWidget(QPointF position) const
{
    // In a widget 100 high, y 30 becomes 70, and toWidget turns 70 back into 30. The height is
    // read on each call, so a converted point goes stale when the widget is resized.
    return {position.x(), double(height()) - position.y()};
}

QPointF YUpView::toWidget(geo::Point point) const
{
    return {point.x, double(height()) - point.y};
}

void YUpView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    PainterCanvas canvas(painter, double(height()));
    draw(canvas);
}

void YUpView::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return QWidget::mousePressEvent(event);
    mouseDown(fromWidget(event->position()));
}

void YUpView::mouseMoveEvent(QMouseEvent *event)
{
    // Qt reports no single button for a move, so the set of held buttons is tested here.
    if (!(event->buttons() & Qt::LeftButton))
        return QWidget::mouseMoveEvent(event);
    mouseDragged(fromWidget(event->position()));
}

void YUpView::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return QWidget::mouseReleaseEvent(event);
    mouseUp(fromWidget(event->position()));
}
