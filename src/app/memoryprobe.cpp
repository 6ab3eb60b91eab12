/*
 * Decides how many cycles a probe run makes and after which ones it takes a reading, and condenses
 * a memory map into a few text lines. The functions share no state. The summary collects regions
 * into groups in the order they are first met, ranks the groups and cuts the list to six.
 */
#include "app/memoryprobe.h"

#include <QHash>
#include <QMap>

#include <algorithm>

namespace MemoryProbe {

bool isCheckpoint(qint64 cycle, qint64 cycles)
{
    static constexpr qint64 marks[] = {1, 5, 10, 20, 40, 80, 120};
    // The last cycle counts even off the marks: a run of 7 cycles has checkpoints 1, 5 and 7.
    return cycle == cycles || std::find(std::begin(marks), std::end(marks), cycle) != std::end(marks);
}

qint64 cycleCount(qint64 asked)
{
    return std::max<qint64>(asked, 1);
}

QStringList regionLines(const QList<platform::MemoryRegion> &regions)
{
    struct Tag {
        QString name;
        int count = 0;
        quint64 dirty = 0;
        quint64 swapped = 0;
        QMap<quint64, int> sizes; // region size → how many
    };
    QList<Tag> tags;
    QHash<QString, qsizetype> index;
    for (const platform::MemoryRegion &region : regions) {
        auto it = index.constFind(region.name);
        if (it == index.constEnd()) {
            it = index.insert(region.name, tags.size());
            tags.append(Tag{region.name, 0, 0, 0, {}});
        }
        // The hash holds positions, not pointers, because appending to the list may move its
        // elements.
        Tag &tag = tags[*it];
        ++tag.count;
        tag.dirty += region.privateDirty;
        tag.swapped += region.swap;
        ++tag.sizes[region.size];
    }
    // The stable sort leaves groups of equal weight in first-met order.
    std::stable_sort(tags.begin(), tags.end(),
                     [](const Tag &a, const Tag &b) { return a.dirty + a.swapped > b.dirty + b.swapped; });
    QStringList lines;
    for (qsizetype i = 0; i < std::min<qsizetype>(6, tags.size()); ++i) {
        const Tag &tag = tags[i];
        quint64 most = 0;
        int mostCount = 0;
        for (auto it = tag.sizes.constBegin(); it != tag.sizes.constEnd(); ++it) {
            // Sizes come in ascending order and only a higher count replaces the choice, so the
            // smaller size wins a tie.
            if (it.value() > mostCount) {
                most = it.key();
                mostCount = it.value();
            }
        }
        lines << QStringLiteral("  tag %1: %2 regions, dirty %3 MB, swapped %4 MB, most %5K x%6")
                     .arg(tag.name)
                     .arg(tag.count)
                     .arg(tag.dirty >> 20)
                     .arg(tag.swapped >> 20)
                     .arg(most >> 10)
                     .arg(mostCount);
    }
    return lines;
}

} // namespace MemoryProbe
