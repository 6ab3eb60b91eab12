// A drop of 1,000 files into the ring's hole, as the ring process's main thread carries it out: the ring
// items' edit of the stored list (one locked read-modify-write of the preferences file). "OneByOne" is the
// same drop made of one edit per file, as a drop was carried out before.

#include "platform/preferences.h"
#include "ring/ringitems.h"
#include "ring/settings.h"

#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

class DropScene {
public:
    DropScene()
    {
        for (const char *name : {"HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME"})
            m_saved.emplace_back(name, qgetenv(name));
        qputenv("HOME", m_home.path().toUtf8());
        qputenv("XDG_CONFIG_HOME", (m_home.path() + QStringLiteral("/.config")).toUtf8());
        qputenv("XDG_DATA_HOME", (m_home.path() + QStringLiteral("/.local/share")).toUtf8());
        platform::Preferences::resetAll();
        Settings::registerDefaults();
        for (int i = 0; i < 1000; ++i)
            urls << QUrl::fromLocalFile(QStringLiteral("/home/user/Documents/Quarterly report %1.pdf").arg(i));
    }
    ~DropScene()
    {
        for (const auto &[name, value] : m_saved)
            qputenv(name, value);
        platform::Preferences::resetAll();
    }
    void clear() { (void)RingItems::setAll({}); }

    QList<QUrl> urls;

private:
    QTemporaryDir m_home;
    std::vector<std::pair<const char *, QByteArray>> m_saved;
};

void BM_DropThousandFiles(benchmark::State &state)
{
    DropScene scene;
    for (auto _ : state) {
        state.PauseTiming();
        scene.clear();
        state.ResumeTiming();
        benchmark::DoNotOptimize(RingItems::addDropped(scene.urls, std::nullopt, {}));
    }
}
BENCHMARK(BM_DropThousandFiles)->Unit(benchmark::kMillisecond);

void BM_DropThousandFilesOneByOne(benchmark::State &state)
{
    DropScene scene;
    for (auto _ : state) {
        state.PauseTiming();
        scene.clear();
        state.ResumeTiming();
        for (const QUrl &url : scene.urls)
            RingItems::addDropped(url, std::nullopt, {});
    }
}
BENCHMARK(BM_DropThousandFilesOneByOne)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace
