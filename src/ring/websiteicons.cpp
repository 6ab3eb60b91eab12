#include "ring/websiteicons.h"

#include "ring/ringitems.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QRegularExpression>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentRun>

namespace RingItems {

namespace {

// The worker threads of the fetches. It belongs to the application object: when that goes, running
// fetches are told to stop and are waited for, so none outlives the objects it reports to.
class FetchPool final : public QThreadPool {
public:
    explicit FetchPool(QObject *parent) : QThreadPool(parent) { setMaxThreadCount(8); }
    ~FetchPool() override
    {
        m_cancel = true;
        waitForDone();
    }
    const std::atomic_bool *cancelFlag() const { return &m_cancel; }

private:
    std::atomic_bool m_cancel{false};
};

FetchPool &fetchPool()
{
    static QPointer<FetchPool> pool;
    if (!pool)
        pool = new FetchPool(QCoreApplication::instance());
    return *pool;
}

QSet<QString> &fetchGuard()
{
    static QSet<QString> ids;
    return ids;
}

// Fetches the icon of a website item and stores what came of it under the item's id: the tile's name, or
// the empty text when nothing usable was found, so the site is not asked again on every start.
void fetchAndRecord(const QUrl &site, const QString &id)
{
    fetchIcon(site).then(QCoreApplication::instance(), [id](const std::optional<QString> &name) {
        setIcon(name.value_or(QString()), id);
    });
}

bool usesIcon(const RingItem &item, const QString &name)
{
    if (item.icon == name)
        return true;
    if (item.members)
        for (const RingItem &member : *item.members)
            if (member.icon == name)
                return true;
    return false;
}

} // namespace

QString iconFile(const QUrl &site)
{
    static const QRegularExpression outside(QStringLiteral("[^A-Za-z0-9.-]"));
    // The ASCII form of an international host, so that two hosts never share a file by accident of
    // replacement.
    QString host = site.host(QUrl::EncodeUnicode);
    if (host.isEmpty())
        host = QStringLiteral("site");
    host.replace(outside, QStringLiteral("-"));
    return host + QLatin1String(".png");
}

QFuture<std::optional<QString>> fetchIcon(const QUrl &site, const IconFetchLimits &limits)
{
    const QString name = iconFile(site);
    const std::optional<QString> path = iconFile(name);
    if (!path)
        return QtFuture::makeReadyFuture(std::optional<QString>());

    FetchPool &pool = fetchPool();
    const auto work = [site, limits, cancel = pool.cancelFlag(), name, tilePath = *path]() -> std::optional<QString> {
        IconFetcher fetcher(limits, cancel);
        if (!fetcher.run(site, tilePath))
            return std::nullopt;
        return name;
    };
    // The pool is the continuation's context, not the application object: a fetch that ends while the
    // application object is being destroyed (the pool waits for it then) must still find its context.
    return QtConcurrent::run(static_cast<QThreadPool *>(&pool), work)
        .then(&pool, [](std::optional<QString> saved) {
            // The picture cache lives on the main thread; a rewritten file must not be shown from it.
            if (saved)
                forgetCachedIcon(*saved);
            return saved;
        });
}

void fillMissingIcons()
{
    std::vector<RingItem> flat;
    for (const RingItem &item : all()) {
        flat.push_back(item);
        if (item.members)
            flat.insert(flat.end(), item.members->begin(), item.members->end());
    }

    for (const RingItem &item : flat) {
        if (item.kind != RingItem::Kind::website || item.icon)
            continue;
        const std::optional<QUrl> url = item.url();
        if (!url)
            continue;
        const QString id = item.id();
        const QString name = iconFile(*url);
        const std::optional<QString> path = iconFile(name);
        if (path && QFileInfo::exists(*path)) {
            // Another item on the same host fetched it before.
            setIcon(name, id);
            continue;
        }
        if (fetchGuard().contains(id))
            continue;
        fetchGuard().insert(id);
        fetchAndRecord(*url, id);
    }
}

const QSet<QString> &fetching()
{
    return fetchGuard();
}

void setIcon(const QString &name, const QString &id)
{
    edit([&](std::vector<RingItem> &items) {
        for (RingItem &item : items) {
            if (item.id() == id)
                item.icon = name;
            if (item.members)
                for (RingItem &member : *item.members)
                    if (member.id() == id)
                        member.icon = name;
        }
    });
}

void forgetIcon(const RingItem &gone, const std::vector<RingItem> &keeping)
{
    if (!gone.icon || gone.icon->isEmpty())
        return;
    const QString name = *gone.icon;
    for (const RingItem &item : keeping)
        if (usesIcon(item, name))
            return;
    // A stored name that is not a plain file name in the Icons folder is never acted on.
    const std::optional<QString> path = iconFile(name);
    if (!path)
        return;
    QFile::remove(*path);
    forgetCachedIcon(name);
}

IconService websiteIcons()
{
    IconService service;
    service.forgetIcon = &forgetIcon;
    service.fetchAndSetIcon = [](const RingItem &website) {
        if (const std::optional<QUrl> url = website.url())
            fetchAndRecord(*url, website.id());
    };
    return service;
}

} // namespace RingItems
