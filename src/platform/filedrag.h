#pragma once

#include <QList>
#include <QStringList>
#include <QUrl>

#include <functional>
#include <optional>

namespace platform {

// The files of a drag that another program (or this one) is doing right now.
class FileDrag {
public:
    using Answer = std::function<void(std::optional<QList<QUrl>> urls)>;

    virtual ~FileDrag() = default;
    // The file URLs being dragged, in order, while a drag is really in progress (the left button is down and
    // the drag's owner is alive); empty otherwise, never the files of a drag that ended. Waits for the
    // drag's owner a short while at most.
    virtual QList<QUrl> draggedFiles() = 0;
    // The MIME types the drag offers, while a drag is really in progress (as draggedFiles()); empty
    // otherwise. A drag of a picture's data rather than of a file is told by these.
    virtual QStringList draggedTypes() { return {}; }
    // Asks the owner of the drag in progress, which is over our window `over`, for everything it drags (file
    // URLs and web links) without waiting: `done` runs once, later, on the main thread: with the URLs (empty
    // when the owner has none to give), or with none when there is no drag owner or it did not answer within
    // a short limit. Main thread.
    virtual void requestDragged(quintptr over, Answer done) = 0;
};

} // namespace platform
