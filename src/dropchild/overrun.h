#pragma once

#include "drop/childframe.h"
#include "dropchild/dropwork.h"

#include <chrono>
#include <functional>

// The last resort of the per-file budget, for work that cannot be stopped from inside (a reader that never
// asks whether to go on): a thread that watches the budget and, when the file in work is still not done a
// grace period after it passed, gives that file up. The outcome so far is printed with the file failed, its
// unfinished output and the working files are removed, and the process starts again on the files still to
// come (same process id, same standard output), so the next file goes on. Work on all files at once (copying
// text, combining) has no files to go on with: those still to come fail with it.
namespace Overrun {

inline constexpr std::chrono::seconds grace{20};

// What a run started again carries from the runs before it, in its environment: whether something was
// saved, and how many of how many files were done (for the progress).
struct Carried {
    bool saved = false;
    int done = 0;
    int total = 0;
};
// Reads what the run before this one left (and removes it from the environment).
Carried take();

// Starts the watch over `ledger` for the drop of `arguments`, giving a file up `after` its budget passed;
// `writeLines` prints lines on standard output and holds the output's lock while it runs (so nothing else is
// printed meanwhile).
void watch(const ChildFrame::Command &arguments, const DropWork::Ledger &ledger, const Carried &carried,
           std::function<void(const QStringList &lines)> writeLines, std::chrono::milliseconds after = grace);

} // namespace Overrun
