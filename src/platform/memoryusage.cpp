#include "platform/memoryusage.h"

#include "platform/logging.h"

#include <QFile>

#include <cerrno>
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

bool releaseProgramCode()
{
    const QByteArray program = QFile::encodeName(QFile::symLinkTarget(QStringLiteral("/proc/self/exe")));
    QFile maps(QStringLiteral("/proc/self/maps"));
    if (program.isEmpty() || !maps.open(QIODevice::ReadOnly)) {
        qCWarning(lcPlatform) << "program code not released: its mappings cannot be read";
        return false;
    }
    // "start-end perms offset dev inode path": the executable's text is its one mapping that may run and
    // never be written, so giving its pages back loses nothing.
    for (const QByteArray &line : maps.readAll().split('\n')) {
        const QList<QByteArray> fields = line.simplified().split(' ');
        if (fields.size() < 6 || fields[1] != "r-xp" || fields.mid(5).join(' ') != program)
            continue;
        const QList<QByteArray> range = fields[0].split('-');
        bool okStart = false, okEnd = false;
        const quintptr start = range.value(0).toULongLong(&okStart, 16);
        const quintptr end = range.value(1).toULongLong(&okEnd, 16);
        if (!okStart || !okEnd || end <= start)
            break;
        if (madvise(reinterpret_cast<void *>(start), end - start, MADV_DONTNEED) != 0) {
            qCWarning(lcPlatform) << "program code not released:" << qt_error_string(errno);
            return false;
        }
        return true;
    }
    qCWarning(lcPlatform) << "program code not released: no mapping of" << program;
    return false;
}

bool keepLargeBlocksApart(int bytes)
{
    // Setting the bound fixes it: glibc no longer slides it up after a large block is freed.
    return mallopt(M_MMAP_THRESHOLD, bytes) == 1;
}

} // namespace platform::memory
