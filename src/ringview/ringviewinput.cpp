#include "ringview/ringview.h"

#include "drop/promised.h"
#include "platform/screengeometry.h"
#include "ring/appicons.h"

#include <QCursor>
#include <QDrag>
#include <QDragEnterEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QTimer>

// The ring view's input: mouse buttons and keys become callbacks, files are dragged out with QDrag, and
// drops of file URLs (or, where a program offers them, file promises) go to the owner.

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
        if (onRightClick)
            onRightClick();
        return;
    }
    if (event->button() != Qt::LeftButton)
        return;
    m_pressPoint = event->position();
    if (onPress)
        onPress();
    else if (onClick)
        onClick();
}

void RingView::mouseMoveEvent(QMouseEvent *event)
{
    event->accept();
    if (!(event->buttons() & Qt::LeftButton))
        return;
    m_pressPoint = event->position();
    if (onDragMove)
        onDragMove();
}

void RingView::mouseReleaseEvent(QMouseEvent *event)
{
    event->accept();
    if (event->button() != Qt::LeftButton)
        return;
    m_pressPoint.reset();
    if (onRelease)
        onRelease();
}

void RingView::keyPressEvent(QKeyEvent *event)
{
    event->accept();
    if (onKey)
        onKey(event);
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
        if (at == last || !onFileDragMoved)
            return;
        last = at;
        onFileDragMoved({double(at.x()), double(platform::screens::primaryBottom() - at.y())});
    });
    follow.start();
    drag->exec(Qt::CopyAction | Qt::LinkAction | Qt::MoveAction, Qt::CopyAction);
}

bool RingView::takeDrop(const QMimeData *mime)
{
    if (!mime)
        return false;
    const QList<QUrl> urls = Promised::urls(*mime);
    if (!urls.isEmpty())
        return performDrop ? performDrop(urls) : false; // promises beside URLs are ignored
    const std::optional<platform::FilePromiseReceivers> receivers = Promised::receivers(*mime);
    if (!receivers || receivers->empty() || !acceptPromises)
        return false;
    const std::optional<ReceivedHandler> handler = acceptPromises(Promised::placeholders(*receivers));
    if (!handler)
        return false;
    Promised::receive(*receivers, [then = *handler](QList<QUrl> files) { then(files); });
    return true;
}

void RingView::answerDrag(QDragMoveEvent *event)
{
    const QMimeData *mime = event->mimeData();
    const Qt::DropAction op = dropOperation && mime ? dropOperation(Promised::dragged(*mime)) : Qt::IgnoreAction;
    m_dragAllowed = op != Qt::IgnoreAction;
    if (m_dragAllowed) {
        event->setDropAction(op);
        event->accept();
    } else {
        event->ignore();
    }
}

void RingView::dragEnterEvent(QDragEnterEvent *event)
{
    answerDrag(event);
    // Keep hearing about the drag even where nothing can be dropped yet: the answer may change as it moves.
    event->accept();
    if (!m_dragAllowed)
        event->setDropAction(Qt::IgnoreAction);
}

void RingView::dragMoveEvent(QDragMoveEvent *event)
{
    answerDrag(event);
}

void RingView::dragLeaveEvent(QDragLeaveEvent *event)
{
    event->accept();
    if (onDragEnded)
        onDragEnded();
}

void RingView::dropEvent(QDropEvent *event)
{
    if (takeDrop(event->mimeData()))
        event->acceptProposedAction();
    else
        event->ignore();
    if (onDragEnded)
        onDragEnded();
}
