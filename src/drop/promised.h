#pragma once

#include "platform/filepromises.h"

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

// Reading what a drag carries: its URLs, or placeholders for its promised files while it moves, and the
// promised files themselves once dropped.
namespace Promised {

// The URLs of the drag data (file URLs and web links); empty when none.
QList<QUrl> urls(const QMimeData &data);
// The promise receivers of the drag data, read by the installed platform::FilePromises; none when it
// carries no promises or no reader of promises is installed (the desktops this runs on offer none).
std::optional<platform::FilePromiseReceivers> receivers(const QMimeData &data);
// The URLs when there are any; else placeholders for the promises; else empty.
QList<QUrl> dragged(const QMimeData &data);
// One URL per promised file in the received folder: "Promised <n>" with the type's preferred extension.
// Never created as files.
QList<QUrl> placeholders(const platform::FilePromiseReceivers &receivers);
// The same for the promised files' MIME types, one per file (an empty one for an unnamed type).
QList<QUrl> placeholders(const QStringList &types);
// Receives the promised files into a new subfolder of the received folder (tidying subfolders untouched for a
// day first) and calls `then` once on the main thread with the files that arrived, in natural name order:
// when every promise has answered, or after `limit` with what came so far. Returns at once.
void receive(const platform::FilePromiseReceivers &receivers, std::function<void(QList<QUrl>)> then,
             std::chrono::milliseconds limit = std::chrono::seconds(60));

// Removes what came into `folder` more than a day before `now` (nanoseconds since the epoch), by `added`: the
// moment an entry came (its birth time, else its last change), none when it cannot be read, which counts as
// long ago. Entries are removed as they are, symbolic links included, never through them.
void tidy(const QString &folder, qint64 now, const std::function<std::optional<qint64>(const QString &path)> &added);

// The folder of received files: "Ondrel Dropped" in this user's private temporary folder.
QString receivedFolder();

} // namespace Promised
