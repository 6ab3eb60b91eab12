#pragma once

#include <QString>

#include <functional>
#include <optional>

// Putting dropped files into folders and into the Trash. A file at a destination is never replaced: every
// attempt claims its name atomically (a rename that refuses to replace, a link, or a file or folder created
// exclusively), and a name found taken, even one taken a moment ago by another program, moves on to the
// next free name.
namespace platform::filemoves {

// The n-th name tried for a file (n ≥ 2): the name without its extension, a space, n, and the extension:
// "Report.pdf" → "Report 2.pdf", "Notes" → "Notes 2", "a.tar.gz" → "a.tar 2.gz". A leading dot does not
// start an extension: ".bashrc" → ".bashrc 2". n below 2 gives the name itself.
QString numberedName(const QString &fileName, int n);

struct Placement {
    enum class Result { moved, copied, alreadyThere, failed };
    Result result = Result::failed;
    QString destination; // the path the file now has in the folder; empty unless moved or copied
};

// Puts the file (or folder) at `source` into `folder` under its own name or the first free numbered name.
// On the same device it is moved; on another device, or when either device cannot be read, it is copied and
// the source stays. A rename that the kernel refuses across mounts of one device falls back to a copy that
// removes the source only once the copy is complete. A partial copy is removed again. `beforeAttempt`, when
// set, is called with each destination path just before it is claimed.
Placement place(const QString &source, const QString &folder,
                const std::function<void(const QString &destination)> &beforeAttempt = {});

// Moves the file or folder to the user's Trash (the freedesktop.org Trash). False when it could not.
bool moveToTrash(const QString &path);

// Makes the user's Trash as the freedesktop.org Trash lays it out, so that it can be opened before anything
// was ever trashed: paths::trash() with its "files" and "info" folders, and the folders above it, each made
// mode 0700 when missing; folders that exist are left as they are. False, with a line, when one cannot be
// made or is not a folder.
bool makeTrash();

} // namespace platform::filemoves
