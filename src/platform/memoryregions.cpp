/*
 * Turns smaps text into a list of regions in one pass. A header line opens a region, the field
 * lines after it fill that region in, and the next header or the end of the text closes it.
 * memoryRegions() feeds the kernel's listing for this process through the same parser.
 */
#include "platform/memoryregions.h"

#include "platform/logging.h"

#include <QFile>

namespace platform {

namespace {

// A header line: "start-end perms offset dev inode [name]".
bool parseHeader(const QByteArray &line, MemoryRegion &region)
{
    // Collapsing blanks removes the padding before the name; a name holding spaces is split here
    // and joined again from the sixth field on.
    const QList<QByteArray> fields = line.simplified().split(' ');
    if (fields.size() < 5)
        return false;
    const QList<QByteArray> range = fields[0].split('-');
    if (range.size() != 2)
        return false;
    bool okStart = false, okEnd = false;
    const quint64 start = range[0].toULongLong(&okStart, 16);
    const quint64 end = range[1].toULongLong(&okEnd, 16);
    if (!okStart || !okEnd || end < start)
        return false;
    region = {};
    // Both addresses are hexadecimal: "1000-3000" gives 0x2000, 8192 bytes.
    region.size = end - start;
    region.name = fields.size() >= 6 ? QString::fromUtf8(fields.mid(5).join(' ')) : QStringLiteral("[anon]");
    return true;
}

// A field line: "Name:   1234 kB".
bool field(const QByteArray &line, const char *name, quint64 &bytes)
{
    // The colon must follow the name directly, or "Swap" would also match "SwapPss:"; the length
    // is checked before that index is read.
    if (!line.startsWith(name) || line.size() <= qsizetype(qstrlen(name)) || line[qstrlen(name)] != ':')
        return false;
    const QList<QByteArray> parts = line.mid(qstrlen(name) + 1).simplified().split(' ');
    bool ok = false;
    // "Swap:   12 kB" gives 12 * 1024 = 12288; when the number doesn't parse, `bytes` keeps its
    // value.
    const quint64 kb = parts.value(0).toULongLong(&ok);
    if (ok)
        bytes = kb * 1024;
    return ok;
}

} // namespace

QList<MemoryRegion> parseSmaps(const QByteArray &text)
{
    QList<MemoryRegion> regions;
    MemoryRegion current;
    bool open = false;
    for (const QByteArray &line : text.split('\n')) {
        // A field line's first word ends with a colon ("Private_Dirty:"); a header's is an address range.
        const QByteArray first = line.left(line.indexOf(' '));
        MemoryRegion header;
        if (!first.endsWith(':') && parseHeader(line, header)) {
            if (open)
                regions.append(current);
            current = header;
            open = true;
            continue;
        }
        if (!open)
            continue;
        quint64 bytes = 0;
        if (field(line, "Private_Dirty", bytes))
            current.privateDirty = bytes;
        else if (field(line, "Swap", bytes))
            current.swap = bytes;
    }
    // No header follows the last region, so it is added here.
    if (open)
        regions.append(current);
    return regions;
}

QList<MemoryRegion> memoryRegions()
{
    QFile file(QStringLiteral("/proc/self/smaps"));
    if (!file.open(QIODevice::ReadOnly)) {
        qCWarning(lcPlatform) << "cannot read /proc/self/smaps:" << file.errorString();
        return {};
    }
    return parseSmaps(file.readAll());
}

} // namespace platform
