/*
 * Sends slow lookups to a worker through one template, start(), and decides on the main thread
 * whether their answers still matter. A load reads a counter before it leaves and compares it on
 * return, so raising that counter is enough to cancel it. loadWindows() and loadDesktopApps()
 * raise theirs first and so replace their own earlier loads; loadFolder() raises nothing and skips
 * folders already asked for. The worker half touches only copied sources and arguments, not the
 * object itself.
 */
#include "controller/fanoutloads.h"

#include "controller/fanouts.h"

#include <QCoreApplication>
#include <QRunnable>
#include <QThread>
#include <QThreadPool>

#include <functional>

FanOutLoads::Runner FanOutLoads::standardRunner()
{
    return [](std::function<void()> background, std::function<void()> main, bool urgent) {
        QObject *context = QCoreApplication::instance();
        QThreadPool::globalInstance()->start(
            [background = std::move(background), main = std::move(main), context]() mutable {
                background();
                // Queued to the application object, `main` runs from the event loop of that
                // object's thread, and only after `background` has finished writing its result.
                QMetaObject::invokeMethod(context, std::move(main), Qt::QueuedConnection);
            },
            urgent ? QThread::HighestPriority : QThread::NormalPriority);
    };
}

FanOutLoads::FanOutLoads(Sources sources, std::function<bool()> isOpen, int &session, Runner runner)
    : m_sources(std::move(sources)), m_isOpen(std::move(isOpen)), m_runner(std::move(runner)), m_session(session),
      m_self(std::make_shared<FanOutLoads *>(this))
{
}

FanOutLoads::~FanOutLoads() = default;

FanOutLoads::FolderCache &FanOutLoads::folders()
{
    static FolderCache cache;
    return cache;
}

template <typename Compute, typename Settle, typename Apply>
void FanOutLoads::start(Counter counter, bool urgent, Compute compute, Settle settle, Apply apply)
{
    using Result = std::invoke_result_t<Compute>;
    const int generation = (this->*counter)();
    auto result = std::make_shared<Result>();
    std::weak_ptr<FanOutLoads *> self = m_self;
    m_runner([compute = std::move(compute), result] { *result = compute(); },
             [self, counter, generation, result, settle = std::move(settle), apply = std::move(apply)] {
                 auto settled = settle(std::move(*result));
                 const auto alive = self.lock();
                 if (!alive || ((*alive)->*counter)() != generation || !(*alive)->m_isOpen())
                     return;
                 apply(std::move(settled));
             },
             urgent);
}

void FanOutLoads::loadWindows(const QList<qint32> &pids, bool trusted, std::function<void(WindowLoad)> apply)
{
    // Raised before start() reads it; the other way round this load would find its own number
    // outdated and be dropped.
    ++m_session;
    start(&FanOutLoads::session, true,
          [source = m_sources.windows, pids, trusted] { return source ? source(pids, trusted) : WindowLoad(); },
          std::identity(), std::move(apply));
}

void FanOutLoads::loadDesktopApps(std::function<void(QHash<qint64, QList<qint32>>)> apply)
{
    ++m_desktopsLoad;
    start(&FanOutLoads::desktopsLoad, false,
          [source = m_sources.appsBySpace] { return source ? source() : QHash<qint64, QList<qint32>>(); },
          std::identity(), std::move(apply));
}

void FanOutLoads::loadFolder(const QUrl &folder, std::function<void(bool same)> arrived)
{
    // The entry stays after the listing has arrived, so only newOpening() permits another read.
    if (m_foldersLoading.contains(folder))
        return;
    m_foldersLoading.insert(folder);
    start(
        &FanOutLoads::session, false,
        [source = m_sources.recentItems, folder] { return source ? source(folder, FanOuts::folderLimit) : QList<QUrl>(); },
        // The listing is cached even when it comes too late to be shown.
        [folder](QList<QUrl> items) {
            QHash<QUrl, QList<QUrl>> &cache = folders().items;
            const auto cached = cache.constFind(folder);
            // Compared before the insert overwrites the old list. A first listing never counts as
            // the same, even when it is empty.
            const bool same = cached != cache.constEnd() && *cached == items;
            cache.insert(folder, std::move(items));
            return same;
        },
        std::move(arrived));
}
