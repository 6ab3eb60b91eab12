#pragma once

#include <QString>

// What a process of ours leaves behind when it ends before it can tidy (kill -9, a crash, a power cut): its
// working files, the files it was writing beside an output, and the output names it claimed but never
// filled. Each process keeps its working files in a work folder of its own under paths::privateTemp()
// ("work-<pid>-<random>"), holding an advisory lock on a file in it for its whole life, and notes there
// every entry it makes elsewhere that must not outlive an unfinished job. The system drops the lock with the
// process however it ends, so a work folder whose lock can be taken belongs to a process that is gone: the
// next process that looks removes the entries it noted that are still as they were made (the same file, not
// written to since for a claimed name), then the folder; an entry that was changed since stays, with one line
// in the log. A process that ends normally removes its own folder.
namespace platform::leftovers {

// This process's work folder, made on the first call (which first tidies what ended processes left); empty
// when none can be made (logged), and callers then use paths::privateTemp().
QString workFolder();

enum class Kind {
    claimedFile,   // an empty file that reserves an output's name: removed while it is still empty
    claimedFolder, // a folder that reserves an output's name: removed with what its process left in it (its
                   // claims still empty, its files being written, its outputs as finished), only when nothing
                   // else is in it
    pending,       // a file being written beside its destination: removed
};
// Notes `path`, just made by this process, as an entry to remove should the process end before the job that
// made it is settled. The entry is recognised later by its device and inode: an output that took its place
// (a rename onto the name) or a file the user put there since is never removed.
void note(const QString &path, Kind kind);
// The job that made `path` is settled (the output is complete and kept, or the name given up): what stands
// there is never removed.
void settle(const QString &path);

// Tidies the work folders of processes that have ended and the entries they noted, and the empty work folders
// left without their lock; the number of folders removed. Safe to run in several processes at once.
int tidy();

} // namespace platform::leftovers
