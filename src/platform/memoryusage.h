#pragma once

#include <QByteArray>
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

} // namespace platform::memory
