#pragma once

#include <QString>

#include <optional>

// Claiming file names for outputs that must appear whole or not at all, and locks between processes.
namespace platform::fileclaims {

// Creates a new empty file named `head` + six random characters + `tail` (created exclusively, so no other
// file is ever opened), and gives its path; none when the folder does not take it.
std::optional<QString> createUnique(const QString &head, const QString &tail);

// Whether a name may be filled: nothing is there, or an empty regular file (a name reserved by its caller).
// A link, a folder or a file that holds data is not free.
bool isFree(const QString &path);

// Moves the file at `from` to `to` when `to` is free: onto the reserved empty file, or to the absent name
// with a rename that refuses to replace (a file that appears there meanwhile is kept). False, with the
// file left at `from`, otherwise.
bool moveIntoFree(const QString &from, const QString &to);

enum class Claim {
    claimed, // an empty file (or folder) of ours now stands at the path
    taken,   // something stands there already, a dangling symbolic link included
    failed,  // the name cannot be made there (a missing or read-only folder, no permission…)
};

// The permission bits a new file gets from this process's umask (0666 less the umask), as a program that
// creates a file by its name gives it; outputs meant for the user carry them, whatever private mode they were
// written under.
unsigned newFileMode();
// Gives the file at `path` the mode of a new file (newFileMode()); false (logged) when it cannot.
bool giveNewFileMode(const QString &path);

// Creates an empty file (mode 0666 less the umask) or, with `folder`, an empty folder (0777 less the umask)
// at `path`, only when nothing is there; never follows a symbolic link. The name is taken the moment it is
// chosen, so two writers choosing names at the same time never pick the same one.
Claim claim(const QString &path, bool folder);

// Removes a claimed entry that was not used: the file, or the folder and what was put in it (symbolic links
// inside are removed, never followed). Errors are logged.
void release(const QString &path);

// An exclusive advisory lock (flock) on a file, waited for and held for the life of the object; the file is
// created when missing. Another process's lock on the same file makes the constructor wait.
class ExclusiveLock final {
public:
    explicit ExclusiveLock(const QString &path);
    ~ExclusiveLock();
    ExclusiveLock(const ExclusiveLock &) = delete;
    ExclusiveLock &operator=(const ExclusiveLock &) = delete;
    // False when the lock file could not be opened.
    bool held() const { return m_fd >= 0; }

private:
    int m_fd = -1;
};

} // namespace platform::fileclaims
