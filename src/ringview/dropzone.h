#pragma once

#include <QList>
#include <QUrl>
#include <QWidget>

#include <functional>
#include <optional>

class QDragEnterEvent;
class QDragMoveEvent;
class QDropEvent;
class QMimeData;

// What the ring view does with drags that reach it: it asks its owner what a drop would do while the drag
// moves, and hands a drop of file URLs (or, where a program offers them, file promises) over. A drag from
// another program is read through the platform's drag reader, once, when it enters, without waiting: reading
// it through the drop event's data would wait on the main thread for the drag's owner, on every enter and
// move (seconds, for an owner that never answers). Until the owner has answered, the ring refuses the drag.
// Drags of this program's own are read from their data, which is in memory.
class DropZone final {
public:
    // `widget`: the view the drags reach (its window is named to the drag reader).
    explicit DropZone(QWidget &widget) : m_widget(widget) {}

    // What a drop here would do and does; unset: nothing is taken.
    std::function<Qt::DropAction(const QList<QUrl> &)> dropOperation;
    std::function<bool(const QList<QUrl> &)> performDrop;
    // Promised files were dropped (no desktop offers them today): placeholders in, a handler of the
    // received files out.
    using ReceivedHandler = std::function<void(const QList<QUrl> &)>;
    std::function<std::optional<ReceivedHandler>(const QList<QUrl> &placeholders)> acceptPromises;

    // The drop of a drag's data: file URLs go to performDrop, promises alone to acceptPromises.
    bool takeDrop(const QMimeData *mime);

    // The view's drag events, forwarded. `leave` and `drop` end the drag.
    void enter(QDragEnterEvent *event);
    void move(QDragMoveEvent *event);
    void leave();
    void drop(QDropEvent *event);

private:
    // What the drag over the view carries; none while another program's answer is awaited.
    std::optional<QList<QUrl>> draggedURLs(const QMimeData *mime) const;
    void answer(QDragMoveEvent *event);

    QWidget &m_widget;
    bool m_allowed = false;
    // A drag from another program: its URLs once its owner answered (asked once, when it entered).
    struct ForeignDrag {
        std::optional<QList<QUrl>> urls;
    };
    std::optional<ForeignDrag> m_foreignDrag;
    // Counts drags, so that an answer for one that has left is dropped; shared with the pending answer,
    // which must not outlive the zone.
    std::shared_ptr<quint64> m_serial = std::make_shared<quint64>(0);
};
