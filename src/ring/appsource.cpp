/*
 * Builds the ring's lists of apps and places, and brings a chosen app to the front. ringContents
 * picks the fixed tiles for the app set and hands them to ringApps, which merges them with the
 * running apps by bundle ID first and path second, using process IDs to keep one process from
 * appearing twice. Folders, the results folder and the trash follow as places. Choosing an entry
 * goes through open, which passes a running app to activate and otherwise asks the workspace to
 * start its URL.
 */
#include "ring/appsource.h"

#include "platform/dockfavorites.h"
#include "platform/preferences.h"
#include "platform/registry.h"
#include "ring/dropactiongroups.h"
#include "ring/filepaths.h"
#include "ring/logging.h"
#include "ring/pinnedapps.h"
#include "ring/resultsfoldericon.h"
#include "ring/ringitems.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QHash>
#include <QTimer>

namespace AppSource {

namespace {

platform::Workspace &workspace()
{
    return platform::service<platform::Workspace>();
}

platform::Preferences &dock()
{
    return platform::Preferences::domain(QStringLiteral("com.apple.dock"));
}

// An array whose every element is a dictionary; none for anything else.
std::optional<QVariantList> dictionaries(const QString &key)
{
    // One element of another type rejects the whole list, so the callers can use toMap() on the
    // elements without checking them again.
    const std::optional<QVariantList> list = dock().array(key);
    if (!list)
        return std::nullopt;
    for (const QVariant &element : *list)
        if (element.metaType().id() != QMetaType::QVariantMap)
            return std::nullopt;
    return list;
}

// Needs the stored type to be a string, since toString() would also turn a number such as 5 into
// "5". A missing key gives an invalid QVariant, which fails the same test.
std::optional<QString> text(const QVariantMap &map, const QString &key)
{
    const QVariant value = map.value(key);
    if (value.metaType().id() != QMetaType::QString)
        return std::nullopt;
    return value.toString();
}

std::optional<QVariantMap> dictionary(const QVariantMap &map, const QString &key)
{
    const QVariant value = map.value(key);
    if (value.metaType().id() != QMetaType::QVariantMap)
        return std::nullopt;
    return value.toMap();
}

// A URL string as the Dock stores it; none when it does not parse as an absolute URL.
std::optional<QUrl> parseURL(const QString &string)
{
    // A bare path such as "/usr/share" has no scheme and so counts as relative: dockTiles then
    // turns to the bundle ID, while dockFolders takes the string as a local path.
    const QUrl url(string, QUrl::StrictMode);
    if (string.isEmpty() || !url.isValid() || url.isRelative())
        return std::nullopt;
    return url;
}

// Two apps without a date compare false both ways, so they count as equal and the stable sort
// leaves them in the workspace's order, ahead of the dated ones.
bool launchedBefore(const platform::RunningApp &a, const platform::RunningApp &b)
{
    // No launch date counts as the distant past.
    if (!a.launchDate)
        return b.launchDate.has_value();
    if (!b.launchDate)
        return false;
    return *a.launchDate < *b.launchDate;
}

} // namespace

std::vector<DockTile> dockTiles()
{
    std::vector<DockTile> tiles;
    // The desktop's favourites bar, when it has one; its entries name installed apps by desktop-file ID.
    if (auto *favorites = platform::serviceIfInstalled<platform::DockFavorites>())
        if (const std::optional<QStringList> ids = favorites->favorites()) {
            // A list that was read but is empty still ends here with no tiles; the preferences are
            // consulted only when there is no favourites service or it gives no list.
            for (const QString &file : *ids) {
                // ".desktop" is 8 characters long: "org.gnome.Maps.desktop" becomes
                // "org.gnome.Maps".
                const QString id = file.endsWith(QStringLiteral(".desktop")) ? file.chopped(8) : file;
                const std::optional<QString> path = workspace().pathForApplication(id);
                if (!path)
                    continue; // no longer installed
                const std::optional<platform::DesktopEntry> entry = workspace().entryAt(*path);
                tiles.push_back({id, QUrl::fromLocalFile(*path), entry ? entry->name : QFileInfo(*path).completeBaseName()});
            }
            return tiles;
        }
    const std::optional<QVariantList> entries = dictionaries(QStringLiteral("persistent-apps"));
    if (!entries)
        return tiles;
    for (const QVariant &element : *entries) {
        const std::optional<QVariantMap> data = dictionary(element.toMap(), QStringLiteral("tile-data"));
        if (!data)
            continue;
        const std::optional<QString> bundleID = text(*data, QStringLiteral("bundle-identifier"));
        std::optional<QUrl> url;
        if (const std::optional<QVariantMap> file = dictionary(*data, QStringLiteral("file-data")))
            if (const std::optional<QString> string = text(*file, QStringLiteral("_CFURLString")))
                url = parseURL(*string);
        // The bundle ID is looked up only when the tile gave no usable URL. A URL that parses but
        // is not a local file is kept and drops the tile at the next test.
        if (!url && bundleID)
            if (const std::optional<QString> path = workspace().pathForApplication(*bundleID))
                url = QUrl::fromLocalFile(*path);
        if (!url || !url->isLocalFile())
            continue;
        // Without a label the file name minus its last suffix serves: "org.gnome.Maps.desktop"
        // gives "org.gnome.Maps".
        const QString name =
            text(*data, QStringLiteral("file-label")).value_or(QFileInfo(url->path()).completeBaseName());
        tiles.push_back({bundleID, *url, name});
    }
    return tiles;
}

std::vector<QUrl> dockFolders()
{
    std::vector<QUrl> folders;
    const std::optional<QVariantList> entries = dictionaries(QStringLiteral("persistent-others"));
    if (!entries)
        return folders;
    for (const QVariant &element : *entries) {
        const QVariantMap entry = element.toMap();
        // A missing tile type also differs from the literal, so an untyped entry is skipped too.
        if (text(entry, QStringLiteral("tile-type")) != QStringLiteral("directory-tile"))
            continue;
        const std::optional<QVariantMap> data = dictionary(entry, QStringLiteral("tile-data"));
        const std::optional<QVariantMap> file = data ? dictionary(*data, QStringLiteral("file-data")) : std::nullopt;
        const std::optional<QString> string = file ? text(*file, QStringLiteral("_CFURLString")) : std::nullopt;
        if (!string)
            continue;
        const QUrl url = parseURL(*string).value_or(QUrl::fromLocalFile(*string));
        if (url.isLocalFile())
            folders.push_back(url);
    }
    return folders;
}

std::vector<RingApp> ringApps(const std::vector<DockTile> &pinned)
{
    platform::Workspace &ws = workspace();
    const qint32 own = ws.ownPid();
    // The two lookups below point into this vector, so it must not grow, shrink or be reordered
    // once they are filled.
    std::vector<platform::RunningApp> running;
    for (platform::RunningApp &app : ws.runningApplications())
        if (app.activationPolicy == platform::ActivationPolicy::Regular && app.pid != own && !ws.isTerminated(app))
            running.push_back(std::move(app));
    std::stable_sort(running.begin(), running.end(), launchedBefore);

    // The earliest-launched instance wins both lookups.
    QHash<QString, const platform::RunningApp *> byBundle;
    QHash<QString, const platform::RunningApp *> byPath;
    for (const platform::RunningApp &app : running) {
        if (app.bundleIdentifier && !byBundle.contains(*app.bundleIdentifier))
            byBundle.insert(*app.bundleIdentifier, &app);
        if (app.bundlePath) {
            // Tile paths go through the same function before the lookup, so both sides compare in
            // one spelling.
            const QString path = FilePaths::standardizedPath(*app.bundlePath);
            if (!byPath.contains(path))
                byPath.insert(path, &app);
        }
    }

    std::vector<RingApp> result;
    result.reserve(running.size() + pinned.size() + 1);
    // Process IDs already placed. They are compared instead of bundle IDs so that a second process
    // of the same app can still get its own entry.
    QSet<qint32> seen;
    if (const std::optional<QString> fileManager = ws.fileManagerIdentifier())
        if (const platform::RunningApp *finder = byBundle.value(*fileManager)) {
            result.push_back(RingApp::fromRunning(*finder));
            seen.insert(finder->pid);
        }

    // A tile takes the place of its running app, and is skipped if that process is already listed,
    // as when the file manager is also pinned. A tile that matches no running app stays only while
    // its file exists.
    for (const DockTile &tile : pinned) {
        const platform::RunningApp *app = nullptr;
        if (tile.bundleID)
            app = byBundle.value(*tile.bundleID);
        if (!app)
            app = byPath.value(FilePaths::standardizedPath(tile.url));
        if (app) {
            if (seen.contains(app->pid))
                continue;
            result.push_back(RingApp::fromRunning(*app));
            seen.insert(app->pid);
        } else if (QFileInfo::exists(tile.url.toLocalFile())) {
            result.push_back(RingApp::pinned(tile));
        }
    }

    // What is left follows in launch order. If one app runs as processes 10 and 20, 10 being the
    // older, its tile takes 10 and 20 is added here.
    for (const platform::RunningApp &app : running)
        if (!seen.contains(app.pid)) {
            result.push_back(RingApp::fromRunning(app));
            seen.insert(app.pid);
        }
    return result;
}

std::vector<RingApp> ringApps(bool includePinned)
{
    return ringApps(includePinned ? dockTiles() : std::vector<DockTile>{});
}

Contents ringContents(AppSet set, bool places)
{
    std::vector<DockTile> tiles;
    std::vector<QUrl> folders;
    switch (set) {
    case AppSet::dockAndOpen:
        tiles = dockTiles();
        folders = dockFolders();
        break;
    case AppSet::pinnedAndOpen:
        tiles = PinnedApps::appTiles();
        folders = PinnedApps::folders();
        break;
    case AppSet::openOnly:
        break;
    }

    Contents contents;
    contents.apps = ringApps(tiles);
    for (const RingItem &item : RingItems::effective())
        contents.places.push_back(RingApp::fromItem(item));
    // The ring items are already in the list, so turning places off leaves out just the folders
    // and the trash.
    if (!places)
        return contents;

    std::vector<QUrl> shown;
    for (const QUrl &folder : folders)
        if (QFileInfo::exists(folder.toLocalFile()))
            shown.push_back(folder);
    const QString results = FilePaths::standardizedPath(DropResultsFolder::path());
    const auto isResults = [&](const QUrl &url) { return FilePaths::standardizedPath(url) == results; };
    // Added only when no shown folder has the same standardised path, so a results folder that is
    // also pinned keeps its pinned position and appears once.
    if (DropResultsFolder::onRing() && std::none_of(shown.cbegin(), shown.cend(), isResults))
        shown.push_back(QUrl::fromLocalFile(results));
    for (const QUrl &folder : shown) {
        RingApp entry = RingApp::folder(folder);
        // The results folder shows its own icon, as the file manager does.
        if (isResults(folder))
            entry.icon = ResultsFolderIcon::icon();
        contents.places.push_back(std::move(entry));
    }
    contents.places.push_back(RingApp::trash());
    return contents;
}

void open(const RingApp &entry)
{
    // A running app takes precedence over the URL, so activate can pick out this very process.
    if (entry.running) {
        activate(*entry.running);
        return;
    }
    if (entry.url && !workspace().openApplication(entry.url->toLocalFile()))
        qCWarning(lcRing) << "cannot start the app of" << entry.url->toLocalFile();
}

void activate(const platform::RunningApp &app, std::function<void()> then)
{
    // Holds its own copy of `then`, because the workspace may call back after this function has
    // returned. The test matters as calling an empty std::function throws.
    const auto finish = [then] {
        if (then)
            then();
    };
    platform::Workspace &ws = workspace();
    if (ws.isHidden(app))
        ws.unhide(app);

    // Several processes of one entry: only this one must come forward, which opening the entry cannot say.
    if (app.bundleIdentifier) {
        // The app itself is counted when the workspace lists it, so 1 means it is alone and 2 or
        // more means opening the entry could raise a sibling.
        int instances = 0;
        for (const platform::RunningApp &other : ws.runningApplications())
            if (other.bundleIdentifier == app.bundleIdentifier)
                ++instances;
        if (instances > 1) {
            ws.bringForward(app);
            finish();
            return;
        }
    }
    // With no path there is nothing to open, so the process is activated directly.
    if (!app.bundlePath) {
        ws.activate(app);
        finish();
        return;
    }
    // The app is captured by value since the caller's reference may be gone by the time of the
    // callback. A callback without an app still finishes, but activates nothing.
    const bool started = ws.openApplication(*app.bundlePath, [app, finish](std::optional<platform::RunningApp> opened) {
        if (opened) {
            // Runs from the event loop after the callback has returned, hence after `then`. The
            // workspace is looked up again because it may have been removed by then. The app
            // activated is the one asked for, not the one reported as opened.
            QTimer::singleShot(0, qApp, [app] {
                if (auto *current = platform::serviceIfInstalled<platform::Workspace>())
                    current->activate(app);
            });
        }
        finish();
    });
    // Covers a start that was refused. That `then` runs once rests on openApplication not calling
    // back when it returns false.
    if (!started)
        finish();
}

} // namespace AppSource
