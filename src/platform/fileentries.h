#pragma once

#include <QByteArray>
#include <QString>
#include <QtGlobal>

#include <optional>

// An entry of the file system as it is, a symbolic link being itself and never what it points at.
namespace platform::fileentries {

struct Entry {
    enum class Kind { file, folder, link, other };
    Kind kind = Kind::other;
    quint32 mode = 0;        // the entry's type and permission bits, as stat gives them
    qint64 modified = 0;     // seconds since the epoch
    QByteArray linkTarget;   // a link's target, as stored in the link
};

// The entry at `path`; none when it cannot be read.
std::optional<Entry> entry(const QString &path);

} // namespace platform::fileentries
