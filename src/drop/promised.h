#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QMimeData;

// One source of promised files in a drag: files that exist only once the receiver asks for them. The
// desktops this runs on deliver plain file URLs, so no reader of such promises is installed by default; the
// interface keeps the promise path whole for a platform protocol that adds one, and for tests.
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

// Reading what a drag carries: its URLs, or placeholders for its promised files while it moves, and the
// promised files themselves once dropped.
namespace Promised {

// The URLs of the drag data (file URLs and web links); empty when none.
QList<QUrl> urls(const QMimeData &data);
// The promise receivers of the drag data; none when it carries no promises.
std::optional<FilePromiseReceivers> receivers(const QMimeData &data);
// The URLs when there are any; else placeholders for the promises; else empty.
QList<QUrl> dragged(const QMimeData &data);
// One URL per promised file in the received folder: "Promised <n>" with the type's preferred extension.
// Never created as files.
QList<QUrl> placeholders(const FilePromiseReceivers &receivers);
// Receives the promised files into a new subfolder of the received folder (tidying subfolders untouched for a
// day first) and calls `then` once on the main thread with the files that arrived, in natural name order:
// when every promise has answered, or after `limit` with what came so far. Returns at once.
void receive(const FilePromiseReceivers &receivers, std::function<void(QList<QUrl>)> then,
             std::chrono::milliseconds limit = std::chrono::seconds(60));

// The folder of received files: "Ondrel Dropped" in this user's private temporary folder.
QString receivedFolder();

// How promises are read from drag data; none installed means drags carry no promises.
using ReceiverReader = std::function<std::optional<FilePromiseReceivers>(const QMimeData &)>;
void setReceiverReader(ReceiverReader reader);

} // namespace Promised
