#pragma once

#include <QString>

#include <optional>

// Claiming file names for outputs that must appear whole or not at all, and locks between processes.
//
// Every entry this process makes here (a claimed name, a file being written, an output moved into place) is
// remembered by its device and inode, as it was made. Giving a name up removes only what this process made
// and nobody changed since; anything else that stands there (a file the user wrote, a link, another
// program's file) stays, with one line in the log.
namespace platform::fileclaims {

// The longest file name, in bytes, that the folder takes (its file system's NAME_MAX); 255 when the folder
// cannot be asked (it does not exist yet).
qsizetype nameLimit(const QString &folder);
// `name` shortened at its end, on a character boundary, so that it and `tail` together take at most `limit`
// bytes in UTF-8; unchanged when they fit. Empty when `tail` alone takes the whole limit.
QString fitName(const QString &name, const QString &tail, qsizetype limit);

// Creates a new empty file named `head` + six random characters + `tail` (created exclusively, so no other
// file is ever opened), and gives its path; none when the folder does not take it. The name part of `head`
// is shortened when the whole would pass the folder's name limit.
std::optional<QString> createUnique(const QString &head, const QString &tail);

// Creates the new empty file (mode 0600) that an output for `destination` is written to before it takes the
// destination's place: beside it, named after it with ".sb-", six random characters and the destination's
// extension (so a program that picks its container from the name picks the same one). The destination's
// name is shortened first when the whole would pass the folder's name limit less `reserve` bytes (what a
// writer that makes names of its own from this one adds to it). None when the folder does not take it.
std::optional<QString> createBeside(const QString &destination, qsizetype reserve = 0);

// Whether a name may be filled: nothing is there, or an empty regular file (a name reserved by its caller).
// A link, a folder or a file that holds data is not free.
bool isFree(const QString &path);

// Moves the file at `from` to `to` when `to` is free: onto the reserved empty file, or to the absent name
// with a rename that refuses to replace (a file that appears there meanwhile is kept). False, with the
// file left at `from`, otherwise. What was moved is this process's output, as it stands now.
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

// What this process made, for release(): an entry is its own only while it is as this process left it.
enum class Made {
    claimedFile,   // claim(): removed while it is still the empty file made
    claimedFolder, // claim() of a folder: removed with what of ours is in it, while nothing else is
    pending,       // createUnique(), createBeside(): removed whatever it holds (only this process writes it)
    output,        // moved into place (moveIntoFree()) or written by this process: removed while unchanged
};
// Notes the entry at `path`, just made or written by this process, as its own in its present state.
void own(const QString &path, Made made);

// Gives up the entry at `path`: removes it when this process made it and nobody changed it since (see
// Made); a folder of ours loses what of ours is in it and goes when nothing else is left. Anything else
// stays as it is, with one line in the log saying that the output was not written. True when nothing of
// ours stands there any more (removed, or nothing was there).
bool release(const QString &path);
// Gives up the files being written for `destination` (createBeside()) that are still there.
void releaseBeside(const QString &destination);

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
