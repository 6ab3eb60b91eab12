#pragma once

#include <QString>
#include <QVariantMap>

#include <optional>

struct stat;

// Reading a preferences domain's file from disk: what is there, judged without ever blocking on it or
// trusting it, and the file's identity, which tells a change made by another process.
namespace platform::preferencesfile {

struct FileIdentity {
    qint64 size = -1;
    qint64 mtime = -1; // nanoseconds
    quint64 inode = 0;
    bool operator==(const FileIdentity &) const = default;
};

FileIdentity identityOf(const struct stat &st);
FileIdentity identityOf(const QString &path);

// Missing: no file, nothing stored. Empty: a file with nothing in it, which holds nothing worth keeping
// unless a writer is about to fill it. Unreadable: something is there that cannot be read (no read permission,
// not a regular file, a read error); what it holds is unknown, so it must never be written over.
enum class ReadState { Missing, Empty, Parsed, Corrupt, Unreadable };

struct FileContents {
    ReadState state = ReadState::Missing;
    QVariantMap values;
    FileIdentity identity;
};

FileContents readFile(const QString &path);

// Another program may be writing the file in place (truncated, then written in pieces): what looked corrupt
// may be half a file, or none yet. It is read again while it keeps changing; corrupt or empty only once it
// has stayed the same for a while, or after a few seconds of changes.
FileContents settledContents(const QString &path, FileContents contents);

// Keeps a file that could not be parsed next to the domain instead of writing over it; gives the name it
// now has, none when it could not be moved.
std::optional<QString> setAside(const QString &path);

} // namespace platform::preferencesfile
