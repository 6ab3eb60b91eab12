#pragma once

#include <QString>
#include <QStringList>

namespace platform {

// Showing files in the user's file manager.
class FileViewer {
public:
    virtual ~FileViewer() = default;
    // Opens a file manager window with the file selected; when no file manager takes the request, opens
    // the folder that holds it with the default handler. Returns at once; failures are logged.
    virtual void reveal(const QString &path) = 0;
    // The same for several files at once (one window when they share a folder).
    virtual void reveal(const QStringList &paths)
    {
        if (!paths.isEmpty())
            reveal(paths.first());
    }
};

} // namespace platform
