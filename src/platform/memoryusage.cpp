#include "platform/memoryusage.h"

#include "platform/logging.h"

#include <QFile>

#include <cerrno>
#include <optional>
#include <malloc.h>
#include <sys/mman.h>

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

QList<MappedRange> unwrittenFileMappings(const QByteArray &smaps)
{
    // Each mapping is a header "start-end perms offset dev inode path" followed by "Field: value kB" lines.
    QList<MappedRange> found;
    std::optional<MappedRange> current;
    bool eligible = false;
    auto close = [&] {
        if (current && eligible)
            found << *current;
        current.reset();
    };
    for (const QByteArray &line : smaps.split('\n')) {
        const QList<QByteArray> fields = line.simplified().split(' ');
        const QList<QByteArray> range = fields.value(0).split('-');
        if (range.size() == 2 && fields.size() >= 5) {
            close();
            bool okStart = false, okEnd = false;
            const quintptr start = range[0].toULongLong(&okStart, 16);
            const quintptr end = range[1].toULongLong(&okEnd, 16);
            const QByteArray perms = fields[1];
            // Private, never writable, backed by a file: its pages are the file's until one was copied.
            eligible = okStart && okEnd && end > start && perms.size() == 4 && perms[0] == 'r' && perms[1] == '-' && perms[3] == 'p'
                       && fields.value(5).startsWith('/');
            current = MappedRange{start, end};
            continue;
        }
        // A page copied from the file (relocated once, or written by a debugger) is the only copy of its
        // contents, resident or swapped: a mapping that has one is left alone.
        if ((fields.value(0) == "Anonymous:" || fields.value(0) == "Swap:") && fields.value(1) != "0")
            eligible = false;
    }
    close();
    return found;
}

bool releaseUnwrittenMappings()
{
    QFile smaps(QStringLiteral("/proc/self/smaps"));
    if (!smaps.open(QIODevice::ReadOnly)) {
        qCWarning(lcPlatform) << "code not released: the mappings cannot be read";
        return false;
    }
    const QList<MappedRange> ranges = unwrittenFileMappings(smaps.readAll());
    if (ranges.isEmpty()) {
        qCWarning(lcPlatform) << "code not released: no mapping without copied pages";
        return false;
    }
    for (const MappedRange &r : ranges) {
        if (madvise(reinterpret_cast<void *>(r.start), r.end - r.start, MADV_DONTNEED) != 0) {
            qCWarning(lcPlatform) << "code not released:" << qt_error_string(errno);
            return false;
        }
    }
    return true;
}

bool keepLargeBlocksApart(int bytes)
{
    // Setting the bound fixes it: glibc no longer slides it up after a large block is freed.
    return mallopt(M_MMAP_THRESHOLD, bytes) == 1;
}

} // namespace platform::memory
