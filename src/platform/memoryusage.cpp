#include "platform/memoryusage.h"

#include <QFile>

#include <malloc.h>

namespace platform::memory {

namespace {

quint64 kilobytes(const QByteArray &status, const QByteArray &field)
{
    for (const QByteArray &line : status.split('\n')) {
        if (!line.startsWith(field + ':'))
            continue;
        QByteArray value = line.mid(field.size() + 1).trimmed();
        if (!value.endsWith(" kB"))
            return 0;
        bool ok = false;
        const quint64 kb = value.chopped(3).trimmed().toULongLong(&ok);
        return ok ? kb * 1024 : 0;
    }
    return 0;
}

} // namespace

Footprint parseStatus(const QByteArray &status)
{
    return {kilobytes(status, "VmRSS"), kilobytes(status, "VmHWM")};
}

Footprint footprint()
{
    QFile file(QStringLiteral("/proc/self/status"));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return parseStatus(file.readAll());
}

void relieve()
{
    malloc_trim(0);
}

bool keepLargeBlocksApart(int bytes)
{
    // Setting the bound fixes it: glibc no longer slides it up after a large block is freed.
    return mallopt(M_MMAP_THRESHOLD, bytes) == 1;
}

} // namespace platform::memory
