/*
 * Keeps the user's pinned applications and folders as one ordered list of standardized paths under
 * a single preference key. Applications and folders are mixed in it and are told apart only on
 * reading, by FilePaths::isAppPath(). Changes read, alter and write the list within one store
 * edit, so whatever they need from elsewhere, such as the Dock's contents or the file manager's
 * path, is fetched before the edit begins. The app set setting decides whether shows() consults
 * this list or the Dock, and adopt() switches from the Dock to this list.
 */
#include "ring/pinnedapps.h"

#include "platform/preferences.h"
#include "platform/registry.h"
#include "ring/filepaths.h"
#include "ring/settings.h"

#include <QSet>

namespace PinnedApps {

namespace {

platform::Preferences &store()
{
    return platform::Preferences::standard();
}

QString storeKey()
{
    return QString::fromLatin1(Settings::pinnedAppsKey);
}

// All or nothing: a single element that is not a text makes the whole list read as empty, so a
// damaged value is never used in part.
QStringList readList(const QVariant &value)
{
    if (value.metaType().id() != QMetaType::QVariantList)
        return {};
    QStringList list;
    for (const QVariant &element : value.toList()) {
        if (element.metaType().id() != QMetaType::QString)
            return {};
        list << element.toString();
    }
    return list;
}

// One locked read-modify-write of the list.
void editList(const std::function<void(QStringList &)> &change)
{
    store().edit([&](QVariantMap &values) {
        QStringList list = readList(values.value(storeKey()));
        change(list);
        // Written back even when `change` left the list alone.
        values.insert(storeKey(), QVariant(list));
    });
}

// The app set as stored in `values` (the locked copy); missing or unknown reads as the Dock, as the setting
// does. (Nothing may read the store from inside its edit: the store's lock is held.)
AppSet appSetIn(const QVariantMap &values)
{
    const QVariant raw = values.value(QString::fromLatin1(Settings::appSetKey));
    if (raw.metaType().id() == QMetaType::QString)
        if (std::optional<AppSet> set = fromRaw<AppSet>(raw.toString()))
            return *set;
    return AppSet::dockAndOpen;
}

} // namespace

QStringList paths()
{
    return readList(store().storedObject(storeKey()));
}

void setPaths(const QStringList &list)
{
    store().edit([&](QVariantMap &values) { values.insert(storeKey(), QVariant(list)); });
}

bool contains(const QUrl &url)
{
    return paths().contains(FilePaths::standardizedPath(url));
}

// Edits the store directly instead of through editList(), so that pinning a path that is already
// there writes nothing.
void add(const QUrl &url)
{
    const QString path = FilePaths::standardizedPath(url);
    store().edit([&](QVariantMap &values) {
        QStringList list = readList(values.value(storeKey()));
        if (list.contains(path))
            return;
        list << path;
        values.insert(storeKey(), QVariant(list));
    });
}

void remove(const QUrl &url)
{
    const QString path = FilePaths::standardizedPath(url);
    editList([&](QStringList &list) { list.removeAll(path); });
}

// Puts the pinned paths into the given order; `moved` is the only new path that may enter. With A,
// B, C stored, the order C, X, Y, A and X moved, Y is dropped and the result is C, X, A, B. Pinned
// paths that `order` does not mention follow at the end in their old order.
void reorder(const QStringList &order, const QString &moved)
{
    editList([&](QStringList &stored) {
        QSet<QString> allowed(stored.cbegin(), stored.cend());
        allowed.insert(moved);
        QStringList front;
        for (const QString &path : order)
            if (allowed.contains(path))
                front << path;
        const QSet<QString> inFront(front.cbegin(), front.cend());
        QStringList rest;
        for (const QString &path : stored)
            if (!inFront.contains(path))
                rest << path;
        stored = front + rest;
    });
}

// Pins `moved` at the place it was dropped. That place only holds if what stands before it is
// pinned too, so everything up to it is taken, while later entries stay only if they were pinned.
// With A and B stored, the order A, X, M, Y, B and M moved, the result is A, X, M, B. If `order`
// lacks `moved`, nothing changes.
void arrange(const QStringList &order, const QString &moved)
{
    const qsizetype k = order.indexOf(moved);
    if (k < 0)
        return;
    std::optional<QString> finder;
    platform::Workspace &workspace = platform::service<platform::Workspace>();
    if (const std::optional<QString> id = workspace.fileManagerIdentifier())
        if (const std::optional<QString> path = workspace.pathForApplication(*id))
            finder = FilePaths::standardizedPath(*path);

    editList([&](QStringList &stored) {
        const QSet<QString> pinned(stored.cbegin(), stored.cend());
        QStringList list;
        QSet<QString> taken;
        const auto take = [&](const QString &path) {
            if (!taken.contains(path)) {
                taken.insert(path);
                list << path;
            }
        };
        // The file manager is not pinned merely for standing in this stretch, even when it is the
        // moved item; it stays if it was pinned before. Without a known file manager `finder` is
        // empty and equals no path.
        for (qsizetype i = 0; i <= k; ++i)
            if (order[i] != finder || pinned.contains(order[i]))
                take(order[i]);
        for (qsizetype i = k + 1; i < order.size(); ++i)
            if (pinned.contains(order[i]))
                take(order[i]);
        // Pinned paths missing from `order` are kept at the end, so an incomplete order never
        // unpins anything.
        for (const QString &path : stored)
            if (!taken.contains(path))
                list << path;
        stored = list;
    });
}

// Replaces the list instead of merging into it, and leaves the app set setting as it is, unlike
// adopt().
void importFromDock()
{
    setPaths(dockPaths());
}

// Applications come first, then folders, each in the Dock's order. The paths are standardized so
// that they compare equal to those that add() stores and shows() looks up.
QStringList dockPaths()
{
    QStringList list;
    for (const AppSource::DockTile &tile : AppSource::dockTiles())
        list << FilePaths::standardizedPath(tile.url);
    for (const QUrl &folder : AppSource::dockFolders())
        list << FilePaths::standardizedPath(folder);
    return list;
}

std::vector<AppSource::DockTile> appTiles()
{
    // The workspace is optional here: without it, or without an entry for the path, the tile is
    // still listed but gets no bundleID. The name comes from the path in either case.
    auto *workspace = platform::serviceIfInstalled<platform::Workspace>();
    std::vector<AppSource::DockTile> tiles;
    for (const QString &path : paths()) {
        if (!FilePaths::isAppPath(path))
            continue;
        AppSource::DockTile tile;
        tile.url = QUrl::fromLocalFile(path);
        if (workspace)
            if (std::optional<platform::DesktopEntry> entry = workspace->entryAt(path))
                tile.bundleID = entry->id;
        tile.name = FilePaths::withoutAppSuffix(FilePaths::displayName(path));
        tiles.push_back(std::move(tile));
    }
    return tiles;
}

// Returns whatever is not an application path, so the two readers split the list between them
// without loss or overlap.
std::vector<QUrl> folders()
{
    std::vector<QUrl> urls;
    for (const QString &path : paths())
        if (!FilePaths::isAppPath(path))
            urls.push_back(QUrl::fromLocalFile(path));
    return urls;
}

bool shows(const QUrl &url)
{
    const QStringList list = Settings::appSet() == AppSet::dockAndOpen ? dockPaths() : paths();
    return list.contains(FilePaths::standardizedPath(url));
}

// Makes the current Dock contents the pinned list and switches the setting to it. Returns true
// only for the call that switched; once another app set is stored, the user's own list is left
// alone.
bool adopt()
{
    // Read outside the lock: the Dock is another domain.
    const QStringList fromDock = dockPaths();
    bool switched = false;
    store().edit([&](QVariantMap &values) {
        // Tested inside the edit, so the decision and both writes belong to one step and the new
        // setting is never stored without its list.
        if (appSetIn(values) != AppSet::dockAndOpen)
            return;
        values.insert(storeKey(), QVariant(fromDock));
        values.insert(QString::fromLatin1(Settings::appSetKey), toRaw(AppSet::pinnedAndOpen));
        switched = true;
    });
    return switched;
}

} // namespace PinnedApps
