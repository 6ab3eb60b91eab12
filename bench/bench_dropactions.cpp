// Drop actions while a drag goes on: which actions fit 200 dragged files (the ring asks on the main thread at
// every layout of the groups and every fan-out), and drawing an action's tile.

#include "drop/actiontiles.h"
#include "drop/availability.h"
#include "drop/dropaction.h"
#include "platform/preferences.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QUrl>

#include <benchmark/benchmark.h>

namespace {

// `count` real files of one kind (or of mixed kinds) in a folder of their own, with content, so the MIME
// database looks at them as it would at a user's files.
class DraggedFiles {
public:
    DraggedFiles(int count, bool mixed)
    {
        static const char *const kinds[] = {"jpg", "png", "pdf", "mov", "txt"};
        for (int i = 0; i < count; ++i) {
            const char *ext = mixed ? kinds[i % 5] : "jpg";
            const QString path = m_dir.filePath(QStringLiteral("photo %1.%2").arg(i).arg(QLatin1String(ext)));
            QFile file(path);
            if (file.open(QIODevice::WriteOnly))
                file.write(QByteArray(ext == QLatin1String("jpg") ? "\xff\xd8\xff\xe0" : "%PDF-1.4\n") + QByteArray(1000, 'x'));
            m_urls << QUrl::fromLocalFile(path);
        }
    }
    const QList<QUrl> &urls() const { return m_urls; }

private:
    QTemporaryDir m_dir;
    QList<QUrl> m_urls;
};

void availableFor200Files(benchmark::State &state)
{
    const DraggedFiles files(200, state.range(0) != 0);
    for (auto _ : state)
        benchmark::DoNotOptimize(Availability::available(files.urls()));
}
BENCHMARK(availableFor200Files)->Arg(0)->Arg(1)->ArgName("mixed")->Unit(benchmark::kMicrosecond);

// What a drag's layout costs: the groups (available, then arranged with the stored settings).
void groupsFor200Files(benchmark::State &state)
{
    const DraggedFiles files(200, false);
    for (auto _ : state)
        benchmark::DoNotOptimize(Availability::groups(files.urls()));
}
BENCHMARK(groupsFor200Files)->Unit(benchmark::kMicrosecond);

void actionTile(benchmark::State &state)
{
    const DropAction action = state.range(0) ? DropAction::zip : DropAction::toJPEG;
    for (auto _ : state)
        benchmark::DoNotOptimize(ActionTiles::icon(action, true, 128));
}
BENCHMARK(actionTile)->Arg(0)->Arg(1)->ArgName("symbol")->Unit(benchmark::kMicrosecond);

} // namespace
