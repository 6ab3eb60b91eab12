#pragma once

#include <QList>
#include <QUrl>

namespace platform {

// The files of a drag that another program (or this one) is doing right now.
class FileDrag {
public:
    virtual ~FileDrag() = default;
    // The file URLs being dragged, in order, while a drag is really in progress (the left button is down and
    // the drag's owner is alive); empty otherwise, never the files of a drag that ended.
    virtual QList<QUrl> draggedFiles() = 0;
};

} // namespace platform
