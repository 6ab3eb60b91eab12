#include "ringview/ringview.h"

#include "platform/screengeometry.h"
#include "ring/appicons.h"

#include <QCursor>
#include <QDrag>
#include <QDragEnterEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QTimer>

// The ring view's input: mouse buttons and keys become signals, files are dragged out with QDrag, and drags
// that reach the view go to its drop zone.

namespace {
// The side of the picture under the pointer while a file is dragged out of the ring, in points.
constexpr int dragIconSide = 48;
constexpr int followIntervalMs = 16;
} // namespace

geo::Point RingView::viewPoint(const QPointF &p) const
{
    return {p.x(), height() - p.y()};
}

void RingView::mousePressEvent(QMouseEvent *event)
{
    event->accept();
    if (event->button() == Qt::RightButton) {
        emit rightClicked();
        return;
    }
    if (event->button() != Qt::LeftButton)
        return;
    m_pressPoint = event->position();
    emit pressed();
}

void RingView::mouseMoveEvent(QMouseEvent *event)
{
    event->accept();
    if (!(event->buttons() & Qt::LeftButton))
        return;
    m_pressPoint = event->position();
}

void RingView::mouseReleaseEvent(QMouseEvent *event)
{
    event->accept();
    if (event->button() != Qt::LeftButton)
        return;
    m_pressPoint.reset();
    emit released();
}

void RingView::keyPressEvent(QKeyEvent *event)
{
    event->accept();
    emit keyPressed(event);
}

void RingView::beginFileDrag(const QUrl &url)
{
    if (!m_pressPoint)
        return;
    auto *drag = new QDrag(this);
    auto *mime = new QMimeData;
    mime->setUrls({url});
    drag->setMimeData(mime);
    const QPixmap picture = AppSource::icon(url).pixmap(QSize(dragIconSide, dragIconSide), devicePixelRatioF());
    drag->setPixmap(picture);
    drag->setHotSpot(QPoint(dragIconSide / 2, dragIconSide / 2));
    // Qt tells a drag's source nothing while it moves; the pointer is followed from the drag's own loop,
    // once a frame at 60 Hz.
    QTimer follow;
    follow.setInterval(followIntervalMs);
    QPoint last = QCursor::pos();
    connect(&follow, &QTimer::timeout, this, [this, &last] {
        const QPoint at = QCursor::pos();
        if (at == last)
            return;
        last = at;
        emit fileDragMoved({double(at.x()), double(platform::screens::primaryBottom() - at.y())});
    });
    follow.start();
    drag->exec(Qt::CopyAction | Qt::LinkAction | Qt::MoveAction, Qt::CopyAction);
}

void RingView::dragEnterEvent(QDragEnterEvent *event)
{
    m_drops.enter(event);
}

void RingView::dragMoveEvent(QDragMoveEvent *event)
{
    m_drops.move(event);
}

void RingView::dragLeaveEvent(QDragLeaveEvent *event)
{
    event->accept();
    m_drops.leave();
    emit dragEnded();
}

void RingView::dropEvent(QDropEvent *event)
{
    m_drops.drop(event);
    emit dragEnded();
}
