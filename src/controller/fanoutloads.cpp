#include "controller/fanoutloads.h"

#include "controller/fanouts.h"

#include <QCoreApplication>
#include <QRunnable>
#include <QThread>
#include <QThreadPool>

FanOutLoads::Runner FanOutLoads::standardRunner()
{
    return [](std::function<void()> background, std::function<void()> main, bool urgent) {
        QObject *context = QCoreApplication::instance();
        QThreadPool::globalInstance()->start(
            [background = std::move(background), main = std::move(main), context]() mutable {
                background();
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

void FanOutLoads::loadWindows(const QList<qint32> &pids, bool trusted, std::function<void(WindowLoad)> apply)
{
    const int generation = ++m_session;
    auto result = std::make_shared<WindowLoad>();
    std::weak_ptr<FanOutLoads *> self = m_self;
    m_runner([source = m_sources.windows, pids, trusted, result] {
                 if (source)
                     *result = source(pids, trusted);
             },
             [self, generation, result, apply = std::move(apply)] {
                 const auto alive = self.lock();
                 if (!alive || (*alive)->m_session != generation || !(*alive)->m_isOpen())
                     return;
                 apply(std::move(*result));
             },
             true);
}

void FanOutLoads::loadBadges(std::function<void(QHash<QString, QString>)> apply)
{
    const int generation = m_session;
    auto result = std::make_shared<QHash<QString, QString>>();
    std::weak_ptr<FanOutLoads *> self = m_self;
    m_runner([source = m_sources.badges, result] {
                 if (source)
                     *result = source();
             },
             [self, generation, result, apply = std::move(apply)] {
                 const auto alive = self.lock();
                 if (!alive || (*alive)->m_session != generation || !(*alive)->m_isOpen())
                     return;
                 apply(std::move(*result));
             },
             true);
}

void FanOutLoads::loadDesktopApps(std::function<void(QHash<qint64, QList<qint32>>)> apply)
{
    const int generation = ++m_desktopsLoad;
    auto result = std::make_shared<QHash<qint64, QList<qint32>>>();
    std::weak_ptr<FanOutLoads *> self = m_self;
    m_runner([source = m_sources.appsBySpace, result] {
                 if (source)
                     *result = source();
             },
             [self, generation, result, apply = std::move(apply)] {
                 const auto alive = self.lock();
                 if (!alive || (*alive)->m_desktopsLoad != generation || !(*alive)->m_isOpen())
                     return;
                 apply(std::move(*result));
             },
             false);
}

void FanOutLoads::loadFolder(const QUrl &folder, std::function<void(bool same)> arrived)
{
    if (m_foldersLoading.contains(folder))
        return;
    m_foldersLoading.insert(folder);
    const int generation = m_session;
    auto result = std::make_shared<QList<QUrl>>();
    std::weak_ptr<FanOutLoads *> self = m_self;
    m_runner([source = m_sources.recentItems, folder, result] {
                 if (source)
                     *result = source(folder, FanOuts::folderLimit);
             },
             [self, generation, folder, result, arrived = std::move(arrived)] {
                 QHash<QUrl, QList<QUrl>> &cache = folders().items;
                 const auto cached = cache.constFind(folder);
                 const bool same = cached != cache.constEnd() && *cached == *result;
                 cache.insert(folder, *result);
                 const auto alive = self.lock();
                 if (!alive || (*alive)->m_session != generation || !(*alive)->m_isOpen())
                     return;
                 arrived(same);
             },
             false);
}
