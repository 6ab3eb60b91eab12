#pragma once

#include <QString>
#include <QUrl>

#include <chrono>
#include <functional>
#include <optional>

// The pieces of fetching the converter pack: the download, the digest and the unpacking.
namespace PackFiles {

// The SHA-256 of a file's contents as 64 lowercase hexadecimal characters, read in chunks of 1 MiB; none
// when it cannot be read.
std::optional<QString> hash(const QString &path);

enum class Fetched { done, failed };
// GETs `url` (http or https, redirects among them only) into `file`, which it creates; done only for a
// complete body with status 200. `progress` gets the fraction every 0.25 s on the calling thread (0 while
// the length is unknown); `limit` bounds the whole transfer.
Fetched download(const QUrl &url, const QString &file, const std::function<void(double)> &progress,
                 std::chrono::seconds limit);

// Unpacks a zip archive into `folder` (which exists), keeping the files' permission bits but set-id ones.
// Refuses the whole archive when an entry is a link, names a path outside the folder, or the contents pass
// `maximumBytes`.
bool unpack(const QString &archive, const QString &folder, qint64 maximumBytes);

} // namespace PackFiles
