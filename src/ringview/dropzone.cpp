#include "ringview/dropzone.h"

#include "drop/promised.h"
#include "platform/filedrag.h"
#include "platform/registry.h"

#include <QDragEnterEvent>
#include <QMimeData>

std::optional<QList<QUrl>> DropZone::draggedURLs(const QMimeData *mime) const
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

bool DropZone::takeDrop(const QMimeData *mime)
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

void DropZone::answer(QDragMoveEvent *event)
{
    const std::optional<QList<QUrl>> urls = draggedURLs(event->mimeData());
    const Qt::DropAction op = dropOperation && urls ? dropOperation(*urls) : Qt::IgnoreAction;
    m_allowed = op != Qt::IgnoreAction;
    if (m_allowed) {
        event->setDropAction(op);
        event->accept();
    } else {
        event->ignore();
    }
}

void DropZone::enter(QDragEnterEvent *event)
{
    const quint64 serial = ++*m_serial;
    m_foreignDrag.reset();
    platform::FileDrag *reader = event->source() ? nullptr : platform::serviceIfInstalled<platform::FileDrag>();
    if (reader) {
        m_foreignDrag = ForeignDrag{};
        reader->requestDragged(m_widget.window()->winId(),
                               [this, alive = std::weak_ptr<quint64>(m_serial), serial](std::optional<QList<QUrl>> urls) {
                                   const std::shared_ptr<quint64> current = alive.lock();
                                   if (!current || *current != serial || !m_foreignDrag)
                                       return;
                                   m_foreignDrag->urls = urls.value_or(QList<QUrl>());
                                   // The hover feedback follows at once; the drag's owner hears it at the next move.
                                   if (dropOperation)
                                       m_allowed = dropOperation(*m_foreignDrag->urls) != Qt::IgnoreAction;
                               });
    }
    answer(event);
    // Keep hearing about the drag even where nothing can be dropped yet: the answer may change as it moves.
    event->accept();
    if (!m_allowed)
        event->setDropAction(Qt::IgnoreAction);
}

void DropZone::move(QDragMoveEvent *event)
{
    answer(event);
}

void DropZone::leave()
{
    ++*m_serial;
    m_foreignDrag.reset();
}

void DropZone::drop(QDropEvent *event)
{
    if (takeDrop(event->mimeData()))
        event->acceptProposedAction();
    else
        event->ignore();
    leave();
}
