#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

namespace platform {

// One mapping of this process's address space as /proc/self/smaps lists it.
struct MemoryRegion {
    QString name;          // the mapping's path or tag ("[heap]", "[anon]" for an unnamed one)
    quint64 size = 0;      // bytes
    quint64 privateDirty = 0; // bytes
    quint64 swap = 0;      // bytes
    bool operator==(const MemoryRegion &) const = default;
};

// The regions of an smaps text; lines it does not know are passed over.
QList<MemoryRegion> parseSmaps(const QByteArray &text);
// This process's regions; empty when /proc/self/smaps cannot be read.
QList<MemoryRegion> memoryRegions();

} // namespace platform
