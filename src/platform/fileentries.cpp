/*
 * Describes one path from a single lstat, so a symbolic link is reported as itself even when its
 * target does not exist. A link's target takes a second call, and a failure of either call gives
 * no entry.
 */
#include "platform/fileentries.h"

#include <QFile>

#include <sys/stat.h>
#include <unistd.h>

namespace platform::fileentries {

std::optional<Entry> entry(const QString &path)
{
    const QByteArray local = QFile::encodeName(path);
    struct stat st {};
    if (::lstat(local.constData(), &st) != 0)
        return std::nullopt;
    Entry e;
    e.mode = quint32(st.st_mode);
    e.modified = qint64(st.st_mtime);
    if (S_ISREG(st.st_mode)) {
        e.kind = Entry::Kind::file;
    } else if (S_ISDIR(st.st_mode)) {
        e.kind = Entry::Kind::folder;
    } else if (S_ISLNK(st.st_mode)) {
        e.kind = Entry::Kind::link;
        QByteArray target(4096, '\0');
        const ssize_t length = ::readlink(local.constData(), target.data(), size_t(target.size()));
        if (length < 0)
            return std::nullopt;
        // readlink writes no terminating zero; its count alone says where the target ends.
        target.truncate(qsizetype(length));
        e.linkTarget = target;
    }
    return e;
}

} // namespace platform::fileentries
