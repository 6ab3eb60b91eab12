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
