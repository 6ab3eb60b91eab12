/*
 * Looks up icons by file path through two caches and lists a folder's newest entries. On a miss,
 * icon asks the Workspace service, or the icon theme when no such service is installed, and stores
 * the answer. recentItems is independent of this and uses neither cache.
 */
#include "ring/appicons.h"

#include "platform/filedates.h"
#include "platform/registry.h"
#include "platform/workspace.h"
#include "ring/filepaths.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>

#include <algorithm>
#include <limits>

namespace AppSource {

namespace {

// Main-thread caches, no lock (the ring builds its entries on the main thread).
QHash<QString, QIcon> &appIcons()
{
    static QHash<QString, QIcon> icons;
    return icons;
}

QHash<QString, QIcon> &fileIcons()
{
    static QHash<QString, QIcon> icons;
    return icons;
}

QIcon workspaceIcon(const QString &path)
{
    if (auto *workspace = platform::serviceIfInstalled<platform::Workspace>())
        return workspace->iconForFile(path);
    return QIcon::fromTheme(QStringLiteral("text-x-generic"));
}

} // namespace

QIcon icon(const QUrl &url)
{
    const QString path = url.toLocalFile();
    // suffix() is the part after the last dot and the comparison is case-sensitive. The cache
    // chosen here decides whether forgetFileIcons drops the icon.
    auto &cache = QFileInfo(path).suffix() == QLatin1String(FilePaths::appExtension) ? appIcons() : fileIcons();
    auto found = cache.constFind(path);
    if (found != cache.cend())
        return *found;
    // Whatever comes back is cached, the generic fallback included.
    const QIcon picture = workspaceIcon(path);
    cache.insert(path, picture);
    return picture;
}

void forgetFileIcons()
{
    // Icons already handed out stay valid, since a QIcon shares its data by reference count.
    fileIcons() = {};
}

IconCounts cachedIconCount()
{
    return {int(appIcons().size()), int(fileIcons().size())};
}

QList<QUrl> recentItems(const QUrl &folder, int limit)
{
    // Ruling out limits below 1 here also keeps the cast to size_t further down from wrapping a
    // negative number into a huge one.
    if (limit <= 0 || !folder.isLocalFile())
        return {};
    const QDir dir(folder.toLocalFile());
    if (!dir.exists() || !dir.isReadable())
        return {};
    // QDir leaves hidden entries out unless asked; unsorted keeps the file system's listing order.
    const QFileInfoList entries =
        dir.entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System, QDir::Unsorted);
    // Holds each date so that it is looked up once per entry, not at every comparison of the sort.
    struct Dated {
        QUrl url;
        qint64 date;
    };
    std::vector<Dated> dated;
    dated.reserve(size_t(entries.size()));
    for (const QFileInfo &entry : entries) {
        // The smallest possible date puts entries without a known one at the end.
        const qint64 date = platform::filedates::added(entry.filePath()).value_or(std::numeric_limits<qint64>::min());
        dated.push_back({QUrl::fromLocalFile(entry.filePath()), date});
    }
    std::stable_sort(dated.begin(), dated.end(), [](const Dated &a, const Dated &b) { return a.date > b.date; });
    QList<QUrl> urls;
    for (size_t i = 0; i < dated.size() && i < size_t(limit); ++i)
        urls << dated[i].url;
    return urls;
}

} // namespace AppSource
