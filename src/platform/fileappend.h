#pragma once

#include <QByteArray>
#include <QString>

// Appending to a file that someone else made, as a child reporting to its parent does.
namespace platform::fileappend {

enum class Append {
    written, // all of it, at the end of the file
    missing, // the file cannot be opened for writing (it is never created here), or it is not a regular file:
             // a symbolic link is never followed, and a FIFO, socket or device is never written to
    partial, // opened, but not all of it was written
};

// Writes `bytes` at the end of the existing file at `path` in one open, write and close.
Append toExisting(const QString &path, const QByteArray &bytes);

} // namespace platform::fileappend
