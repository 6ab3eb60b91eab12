// The ring's content on every opening: AppSource::ringContents over the Linux workspace with 30 running apps
// and 300 installed desktop entries, and one search keystroke over 1,000 entries. The client windows are a
// fake (no X server round trips are measured); /proc reads, entry matching, icon caches and the preferences
// reads are real.

#include "platform/fake/fakeclientwindows.h"
#include "platform/linuxworkspace.h"
#include "platform/preferences.h"
#include "platform/registry.h"
#include "ring/appsearch.h"
#include "ring/appsource.h"
#include "ring/ringitems.h"
#include "ring/settings.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <memory>
#include <stdexcept>

namespace {

// A home of its own with `entries` desktop entries, `running` real processes with one window each and a Dock
// of eight tiles and two folders.
class ContentScene {
public:
    // The order matters: the environment points at the temporary home before preferences are
    // touched, and the entries are on disk before the workspace is built. `entries` must be above
    // zero when `running` is, since the window classes are taken modulo it; the Dock tiles need at
    // least 78 entries to name real files.
    ContentScene(int entries, int running)
    {
        for (const char *name : {"HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_DATA_DIRS"})
            m_saved.emplace_back(name, qgetenv(name));
        qputenv("HOME", m_home.path().toUtf8());
        qputenv("XDG_CONFIG_HOME", (m_home.path() + QStringLiteral("/.config")).toUtf8());
        qputenv("XDG_DATA_HOME", (m_home.path() + QStringLiteral("/.local/share")).toUtf8());
        // Only the scene's own folder counts as system data, so applications installed on the host
        // can't change the number of entries.
        qputenv("XDG_DATA_DIRS", (m_home.path() + QStringLiteral("/system")).toUtf8());
        // Runs once the variables are redirected; the destructor does the same after putting them
        // back, so neither home's settings are carried into the other.
        platform::Preferences::resetAll();
        Settings::registerDefaults();

        const QString apps = m_home.path() + QStringLiteral("/system/applications");
        QDir().mkpath(apps);
        static const char *const words[] = {"Sound", "Level", "Meter", "Photo", "Editor", "Mail", "Web", "Terminal",
                                            "Notes", "Music", "Video", "Files", "Chat", "Maps", "Calc", "Draw"};
        for (int i = 0; i < entries; ++i) {
            QFile file(apps + QStringLiteral("/org.example.App%1.desktop").arg(i));
            file.open(QIODevice::WriteOnly);
            // Entry 35 becomes "Photo Meter 35": 35 % 16 picks word 3 and 35 / 16 picks word 2.
            // The word pairs repeat after 256 entries, and the number keeps the names distinct.
            const QString name = QStringLiteral("%1 %2 %3").arg(QLatin1String(words[i % 16]), QLatin1String(words[(i / 16) % 16])).arg(i);
            // `%2` is filled in at every place it occurs, while `%U` is no placeholder for arg()
            // and stays in the file as the desktop-entry field code. Entry 0 alone declares the
            // folder MIME type.
            file.write(QStringLiteral("[Desktop Entry]\nType=Application\nName=%1\nExec=app%2 %U\nIcon=app%2\nStartupWMClass=App%2\n"
                                      "MimeType=%3\n")
                           .arg(name).arg(i).arg(i == 0 ? QStringLiteral("inode/directory;") : QString())
                           .toUtf8());
        }
        m_workspace = std::make_unique<platform::LinuxWorkspace>(m_windows);
        m_guard = std::make_unique<platform::ScopedService<platform::Workspace>>(*m_workspace);

        for (int i = 0; i < running; ++i) {
            auto process = std::make_unique<QProcess>();
            // A real child gives the window a pid that has an entry in /proc. It sleeps long
            // enough to stay alive while measuring, and the destructor ends it early.
            process->start(QStringLiteral("sleep"), {QStringLiteral("600")});
            // The pid is read just below, so the child has to be running first.
            process->waitForStarted();
            platform::ClientWindow window;
            window.id = quint32(0x400000 + i);
            window.pid = qint32(process->processId());
            // Matches the StartupWMClass of entry i * 7. With 30 windows and 300 entries the
            // classes run from App0 to App203 without wrapping, so each window belongs to a
            // different application.
            window.className = QStringLiteral("App%1").arg(i * 7 % entries);
            window.instanceName = window.className.toLower();
            m_windows.list.push_back(window);
            m_processes.push_back(std::move(process));
        }

        QVariantList tiles;
        for (int i = 0; i < 8; ++i) {
            // Tiles point at entries 0, 11, ... 77. In the scene of 30 running apps, only App0 and
            // App77 are also running, so the Dock and the open apps overlap in two.
            const QString url = QUrl::fromLocalFile(apps + QStringLiteral("/org.example.App%1.desktop").arg(i * 11)).toString();
            tiles << QVariantMap{{QStringLiteral("tile-data"),
                                  QVariantMap{{QStringLiteral("file-data"), QVariantMap{{QStringLiteral("_CFURLString"), url}}}}}};
        }
        QVariantList folders;
        for (const QString &folder : {QStringLiteral("Documents"), QStringLiteral("Downloads")}) {
            QDir().mkpath(m_home.path() + QLatin1Char('/') + folder);
            folders << QVariantMap{{QStringLiteral("tile-type"), QStringLiteral("directory-tile")},
                                   {QStringLiteral("tile-data"),
                                    QVariantMap{{QStringLiteral("file-data"),
                                                 QVariantMap{{QStringLiteral("_CFURLString"),
                                                              QUrl::fromLocalFile(m_home.path() + QLatin1Char('/') + folder).toString()}}}}}};
        }
        auto &dock = platform::Preferences::domain(QStringLiteral("com.apple.dock"));
        dock.set(QStringLiteral("persistent-apps"), tiles);
        dock.set(QStringLiteral("persistent-others"), folders);
        std::vector<RingItem> items;
        for (int i = 0; i < 5; ++i)
            items.push_back({RingItem::Kind::website, QStringLiteral("Site %1").arg(i), QStringLiteral("https://site%1.example").arg(i), {}, {}, {}});
        // Without the stored websites the benchmark would measure a smaller ring, so the scene
        // refuses to go on.
        if (!RingItems::setAll(items))
            throw std::runtime_error("the ring items of the scene could not be stored");
    }

    // This body runs before the members are destroyed, so the variables no longer name the
    // temporary home when its folder is deleted.
    ~ContentScene()
    {
        // The guard was built on a reference to the workspace, so it goes first.
        m_guard.reset();
        m_workspace.reset();
        for (auto &process : m_processes) {
            process->kill();
            // Waits for the killed child to be reaped, so that no QProcess is destroyed while its
            // process still runs.
            process->waitForFinished();
        }
        for (const auto &[name, value] : m_saved)
            qputenv(name, value);
        platform::Preferences::resetAll();
    }

private:
    // Declared first and so destroyed last, after everything that may use files in it.
    QTemporaryDir m_home;
    // The names are string literals, so keeping bare pointers to them is fine.
    std::vector<std::pair<const char *, QByteArray>> m_saved;
    // Declared before the workspace constructed from it, and therefore outlives it.
    platform::FakeClientWindows m_windows;
    std::unique_ptr<platform::LinuxWorkspace> m_workspace;
    std::unique_ptr<platform::ScopedService<platform::Workspace>> m_guard;
    std::vector<std::unique_ptr<QProcess>> m_processes;
};

void BM_RingContents(benchmark::State &state)
{
    ContentScene scene(300, 30);
    AppSource::ringContents(AppSet::dockAndOpen, true); // fills the index and the icon caches once
    // Kept outside the loop so that the last opening's slot count can be reported as a counter,
    // which shows whether the scene was really filled.
    size_t shown = 0;
    for (auto _ : state) {
        // Each opening comes in a new turn of the event loop, where /proc is read afresh.
        state.PauseTiming();
        QCoreApplication::processEvents();
        state.ResumeTiming();
        const AppSource::Contents contents = AppSource::ringContents(AppSet::dockAndOpen, true);
        shown = contents.apps.size() + contents.places.size();
        benchmark::DoNotOptimize(shown);
    }
    state.counters["slots"] = double(shown);
}
BENCHMARK(BM_RingContents)->Unit(benchmark::kMicrosecond);

// The candidates are gathered once before the loop, so only the ranking is timed. No apps run
// here, which leaves the installed entries as the scene's applications.
void BM_SearchKeystroke(benchmark::State &state)
{
    ContentScene scene(1000, 0);
    const std::vector<AppSearch::Candidate> candidates = AppSearch::candidates();
    // The mix goes from one letter to a query across a space: "photo e" fits names such as "Photo
    // Editor 67".
    const QStringList queries{QStringLiteral("s"), QStringLiteral("so"), QStringLiteral("sou"), QStringLiteral("slm"),
                              QStringLiteral("met"), QStringLiteral("photo e")};
    qsizetype i = 0;
    for (auto _ : state) {
        // Each iteration ranks one query and the seventh starts over at "s", so the reported time
        // is an average over the mix.
        const auto ranked = AppSearch::rank(candidates, queries[i++ % queries.size()]);
        benchmark::DoNotOptimize(ranked.data());
    }
    state.counters["entries"] = double(candidates.size());
}
BENCHMARK(BM_SearchKeystroke)->Unit(benchmark::kMicrosecond);

// Listing and folding the installed entries, done once when the user starts typing.
void BM_SearchCandidates(benchmark::State &state)
{
    ContentScene scene(1000, 0);
    // An untimed first call, so that one-off loading stays out of the measured ones.
    AppSearch::candidates();
    for (auto _ : state) {
        const std::vector<AppSearch::Candidate> candidates = AppSearch::candidates();
        benchmark::DoNotOptimize(candidates.data());
    }
}
BENCHMARK(BM_SearchCandidates)->Unit(benchmark::kMicrosecond);

} // namespace
