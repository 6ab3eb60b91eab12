#include "ringview/ringview.h"

#include "drop/promised.h"
#include "platform/filedrag.h"
#include "platform/registry.h"
#include "platform/screengeometry.h"
#include "ring/appicons.h"

#include <QCursor>
#include <QDrag>
#include <QDragEnterEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QPointer>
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

// A drag from another program is read through the platform's drag reader, once, when it enters, without
// waiting: reading it through the drop event's data would wait on the main thread for the drag's owner, on
// every enter and move (seconds, for an owner that never answers). Until the owner has answered, the ring
// refuses the drag. Drags of this program's own are read from their data, which is in memory.

std::optional<QList<QUrl>> RingView::draggedURLs(const QMimeData *mime) const
{
    if (m_foreignDrag) {
        // A drag without URLs may carry a picture's data: its promise stands for the file it will be. The
        // promise is told by the drag's types alone, which the drag brought with it.
        if (m_foreignDrag->urls && m_foreignDrag->urls->isEmpty() && mime)
            if (const std::optional<platform::FilePromiseReceivers> promises = Promised::receivers(*mime))
                return Promised::placeholders(*promises);
        return m_foreignDrag->urls;
    }
    if (!mime)
        return std::nullopt;
    return Promised::dragged(*mime);
}

bool RingView::takeDrop(const QMimeData *mime)
{
    if (!mime)
        return false;
    if (m_foreignDrag && !m_foreignDrag->urls)
        return false; // the owner never said what it drags
    const QList<QUrl> urls = m_foreignDrag ? *m_foreignDrag->urls : Promised::urls(*mime);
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
    const std::optional<QList<QUrl>> urls = draggedURLs(event->mimeData());
    const Qt::DropAction op = dropOperation && urls ? dropOperation(*urls) : Qt::IgnoreAction;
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
    const quint64 serial = ++m_dragSerial;
    m_foreignDrag.reset();
    platform::FileDrag *reader = event->source() ? nullptr : platform::serviceIfInstalled<platform::FileDrag>();
    if (reader) {
        m_foreignDrag = ForeignDrag{};
        reader->requestDragged(window()->winId(), [self = QPointer<RingView>(this), serial](std::optional<QList<QUrl>> urls) {
            if (!self || self->m_dragSerial != serial || !self->m_foreignDrag)
                return;
            self->m_foreignDrag->urls = urls.value_or(QList<QUrl>());
            // The hover feedback follows at once; the drag's owner hears it at the next move.
            if (self->dropOperation)
                self->m_dragAllowed = self->dropOperation(*self->m_foreignDrag->urls) != Qt::IgnoreAction;
        });
    }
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
    endDrag();
}

void RingView::dropEvent(QDropEvent *event)
{
    if (takeDrop(event->mimeData()))
        event->acceptProposedAction();
    else
        event->ignore();
    endDrag();
}

void RingView::endDrag()
{
    ++m_dragSerial;
    m_foreignDrag.reset();
    emit dragEnded();
}
