#pragma once

#include <QByteArray>
#include <QList>
#include <QtGlobal>

// How much memory this process holds, and giving free memory back.
namespace platform::memory {

// Bytes of memory the process holds now and at its peak. On Linux the resident set size stands for the
// physical footprint: VmRSS and VmHWM of /proc/self/status.
struct Footprint {
    quint64 current = 0;
    quint64 peak = 0;
};

// The footprint now; a figure that cannot be read is 0.
Footprint footprint();
// The two figures of a /proc/<pid>/status text ("VmRSS:  1234 kB"); a missing or malformed line gives 0.
Footprint parseStatus(const QByteArray &status);
// Asks the allocator to return its free memory to the system (malloc_trim).
void relieve();
// An address range of this process.
struct MappedRange {
    quintptr start = 0;
    quintptr end = 0;
};
// Lets the kernel take back the resident pages of the program's and its libraries' code and constants (the
// private, read-only mappings of files in which no page was ever copied), as it does by itself when memory runs
// short: code the start ran once stays out from then on, and what runs again is mapped back from the page cache
// at its next use. For a long-lived process once its start is over. False when the mappings cannot be read or
// the kernel refused.
bool releaseUnwrittenMappings();
// The mappings of a /proc/<pid>/smaps text that `releaseUnwrittenMappings` gives back: private, not
// writable, of a file, with no anonymous or swapped page.
QList<MappedRange> unwrittenFileMappings(const QByteArray &smaps);
// Gives every block of `bytes` or more its own mapping, returned to the system when it is freed. A
// long-lived process that makes and drops large pictures otherwise lets the allocator raise that bound to
// their size and carve them from its heaps, where they stay resident once freed (glibc's sliding
// mmap threshold). False when the allocator refused.
bool keepLargeBlocksApart(int bytes = 128 * 1024);

} // namespace platform::memory
