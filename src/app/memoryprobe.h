#pragma once

#include "platform/memoryregions.h"

#include <QList>
#include <QStringList>

// The memory probe's pieces that stand apart from the ring it drives.
namespace MemoryProbe {

// The cycles after which the footprint is noted: 1, 5, 10, 20, 40, 80, 120 and the last.
bool isCheckpoint(qint64 cycle, qint64 cycles);
// The cycles a run makes: at least one.
qint64 cycleCount(qint64 asked);

// The region summary: regions grouped by their mapping name, the six with the most dirty and swapped memory
// first, each as "  tag NAME: N regions, dirty D MB, swapped S MB, most SIZEK xCOUNT".
QStringList regionLines(const QList<platform::MemoryRegion> &regions);

} // namespace MemoryProbe

namespace MemoryProbe {

// The probe itself, in this process: a ring of its own opened and closed `cycles` times by its trigger calls
// while the real pointer is moved onto the slot with the most windows, the footprint noted at the
// checkpoints, then the peak, the figure 3 s after the last close, the region summary and the windows, all
// written to `output`; the process then ends (status 1 when the report could not be written). Call before
// the event loop runs; the script starts on its first pass.
void start(qint64 cycles, const QString &output);

} // namespace MemoryProbe
