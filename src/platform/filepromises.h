#pragma once

#include <QStringList>
#include <QUrl>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QMimeData;

namespace platform {

// One source of promised files in a drag: files that exist only once the receiver asks for them.
class FilePromiseReceiver {
public:
    virtual ~FilePromiseReceiver() = default;
    // The MIME types of the promised files, one per file; empty for one file of an unnamed type.
    virtual QStringList fileTypes() const = 0;
    // Writes the promised files into `folder` and calls `reader` once per file, from any thread, with the
    // file's URL, or none when that file failed.
    virtual void receivePromisedFiles(const QString &folder, std::function<void(std::optional<QUrl>)> reader) = 0;
};

using FilePromiseReceivers = std::vector<std::shared_ptr<FilePromiseReceiver>>;

// Reads file promises out of drag data. The desktops this runs on deliver plain file URLs, so no
// implementation is installed by default (no service: drags carry no promises); the interface keeps the
// promise path whole for a platform protocol that adds one, and for tests.
class FilePromises {
public:
    virtual ~FilePromises() = default;
    // The promise receivers the drag data carries; none when it carries no promises.
    virtual std::optional<FilePromiseReceivers> receivers(const QMimeData &data) const = 0;
};

} // namespace platform
