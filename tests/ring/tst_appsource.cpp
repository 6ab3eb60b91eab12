/*
 * Checks how the ring's contents are built: Dock tiles, the desktop's favourites, pinned paths and
 * running processes go in, and an ordered list of apps and places comes out. Each test builds a
 * Scene first, because it creates the temporary home, puts the fake workspace in place and
 * registers the settings' defaults that later calls read. Inputs are then written to the
 * preference domains or to the fake's running list, and the results are mostly compared as short
 * strings that show order, name and process at once. The last tests cover single ring records and
 * the sequence of workspace calls behind opening and activating an app.
 */
#include "platform/fake/fakedockfavorites.h"
#include "platform/fake/fakeworkspace.h"
#include "platform/paths.h"
#include "platform/preferences.h"
#include "platform/registry.h"
#include "ring/appsource.h"
#include "ring/dropactiongroups.h"
#include "ring/filepaths.h"
#include "ring/pinnedapps.h"
#include "ring/resultsfoldericon.h"
#include "ring/ringitems.h"
#include "ring/settings.h"
#include "temphome.h"
#include "testrunner.h"

#include <QDir>
#include <QPixmap>
#include <QFile>
#include <QTest>

using platform::FakeWorkspace;
using platform::RunningApp;

namespace {

// Each argument left out leaves its key out of tile-data altogether, so tiles can be made with a
// URL alone, an identifier alone, or neither.
QVariantMap appTile(const std::optional<QString> &url, const std::optional<QString> &bundle = std::nullopt,
                    const std::optional<QString> &label = std::nullopt)
{
    QVariantMap data;
    if (url)
        data.insert(QStringLiteral("file-data"), QVariantMap{{QStringLiteral("_CFURLString"), *url}});
    if (bundle)
        data.insert(QStringLiteral("bundle-identifier"), *bundle);
    if (label)
        data.insert(QStringLiteral("file-label"), *label);
    return {{QStringLiteral("tile-data"), data}, {QStringLiteral("tile-type"), QStringLiteral("file-tile")}};
}

// The type is a parameter so that a test can give a folder's URL to a tile that is not a directory
// tile.
QVariantMap folderTile(const QString &url, const QString &type = QStringLiteral("directory-tile"))
{
    QVariantMap data{{QStringLiteral("file-data"), QVariantMap{{QStringLiteral("_CFURLString"), url}}}};
    return {{QStringLiteral("tile-data"), data}, {QStringLiteral("tile-type"), type}};
}

// Both lists are replaced on every call, so leaving out the second argument clears any folders set
// earlier in the same test.
void setDock(const QVariantList &apps, const QVariantList &others = {})
{
    auto &dock = platform::Preferences::domain(QStringLiteral("com.apple.dock"));
    dock.set(QStringLiteral("persistent-apps"), apps);
    dock.set(QStringLiteral("persistent-others"), others);
}

// A running entry reads "mail#12" and one that is not running reads "mail", so a single list
// comparison checks the order, the name and which process took the slot.
QStringList names(const std::vector<RingApp> &entries)
{
    QStringList list;
    for (const RingApp &entry : entries)
        list << entry.name + (entry.pid() ? QStringLiteral("#%1").arg(*entry.pid()) : QString());
    return list;
}

// A home with desktop entries as real files and a fake workspace that knows them.
struct Scene {
    // The order of these members matters: apps is computed from home, and guard refers to
    // workspace. Destruction runs in reverse, so the guard goes before the workspace it refers to.
    TempHome home;
    FakeWorkspace workspace;
    platform::ScopedService<platform::Workspace> guard{workspace};
    QString apps = home.filePath(QStringLiteral("apps"));

    Scene()
    {
        QDir().mkpath(apps);
        Settings::registerDefaults();
        // This is the identifier of one of the entries added below, so a process run as "files"
        // counts as the file manager, which the ring puts first.
        workspace.fileManager = QStringLiteral("files");
        for (const char *id : {"files", "editor", "mail", "web", "term"})
            addEntry(QString::fromLatin1(id));
    }

    QString entryPath(const QString &id) const { return apps + QLatin1Char('/') + id + QStringLiteral(".desktop"); }

    void addEntry(const QString &id)
    {
        QFile file(entryPath(id));
        file.open(QIODevice::WriteOnly);
        file.write("[Desktop Entry]\n");
        // The installed name is the identifier in capitals. Expected values can therefore tell a
        // name taken from the entry ("MAIL") from one taken from the file name or the running
        // process ("mail").
        workspace.entries.push_back(FakeWorkspace::entry(id, id.toUpper(), entryPath(id)));
    }

    // Appends a process and returns a reference into workspace.running so the caller can adjust
    // it. The next run appends to the same list, and openAndActivate stops using its earlier
    // reference before that point. An empty id makes a process without a path.
    RunningApp &run(qint32 pid, const QString &id, std::optional<qint64> launched)
    {
        workspace.running.push_back(FakeWorkspace::app(pid, id, launched, id.isEmpty() ? QString() : entryPath(id)));
        workspace.running.back().localizedName = id.isEmpty() ? QStringLiteral("anon") : id;
        return workspace.running.back();
    }

    // Dock tiles hold URLs as strings, so the path is turned into a file URL first.
    QString tileUrl(const QString &id) const { return QUrl::fromLocalFile(entryPath(id)).toString(); }
};

} // namespace

class AppSourceTest final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void dockTiles()
    {
        Scene scene;
        const QString editor = scene.tileUrl(QStringLiteral("editor"));
        // Seven tiles go in and three come out: both editor tiles, since duplicates are kept at
        // this stage, and mail. The web tile is dropped although "web" is installed, because its
        // URL is not a local file and the identifier does not make up for that.
        setDock({appTile(editor, std::nullopt, QStringLiteral("My Editor")),
                 appTile(editor),
                 appTile(std::nullopt, QStringLiteral("mail")),
                 appTile(std::nullopt, QStringLiteral("not-installed")),
                 appTile(std::nullopt),                                          // a spacer
                 appTile(QStringLiteral("https://example.com/web.desktop"), QStringLiteral("web")),
                 QVariantMap{{QStringLiteral("tile-data"), QStringLiteral("not a dictionary")}}});
        const std::vector<AppSource::DockTile> tiles = AppSource::dockTiles();
        QCOMPARE(tiles.size(), size_t(3));
        QCOMPARE(tiles[0].name, QStringLiteral("My Editor"));
        QCOMPARE(tiles[0].url.toLocalFile(), scene.entryPath(QStringLiteral("editor")));
        // Without a label the name is the file's base name, not the entry's "EDITOR".
        QCOMPARE(tiles[1].name, QStringLiteral("editor"));
        // This tile had only an identifier, so its path was looked up among the installed entries.
        QCOMPARE(tiles[2].url.toLocalFile(), scene.entryPath(QStringLiteral("mail")));
        QCOMPARE(tiles[2].bundleID, QStringLiteral("mail"));

        // A list whose elements are not dictionaries yields no tiles, and so does a missing key
        // below.
        platform::Preferences::domain(QStringLiteral("com.apple.dock")).set(QStringLiteral("persistent-apps"), QVariantList{1, 2});
        QVERIFY(AppSource::dockTiles().empty());
        platform::Preferences::domain(QStringLiteral("com.apple.dock")).remove(QStringLiteral("persistent-apps"));
        QVERIFY(AppSource::dockTiles().empty());
    }

    void dockTilesFromTheDesktopsFavourites()
    {
        Scene scene;
        // The term tile is here to show which source was used: it must appear while the favourites
        // cannot be read and must not be mixed in once they can.
        setDock({appTile(scene.tileUrl(QStringLiteral("term")))});
        platform::FakeDockFavorites favorites;
        platform::ScopedService<platform::DockFavorites> guard(favorites);
        // Not readable (no GNOME Shell): the domain's tiles.
        QCOMPARE(AppSource::dockTiles().size(), size_t(1));
        // Readable: the favourites alone, in their order, uninstalled ones left out.
        favorites.list = QStringList{"mail.desktop", "gone.desktop", "editor.desktop"};
        const std::vector<AppSource::DockTile> tiles = AppSource::dockTiles();
        QCOMPARE(tiles.size(), size_t(2));
        QCOMPARE(tiles[0].bundleID, QStringLiteral("mail"));
        // A favourite carries no label, so its name comes from the installed entry, unlike the
        // tiles read from the domain.
        QCOMPARE(tiles[0].name, QStringLiteral("MAIL"));
        QCOMPARE(tiles[0].url.toLocalFile(), scene.entryPath(QStringLiteral("mail")));
        QCOMPARE(tiles[1].bundleID, QStringLiteral("editor"));
        // An empty favourites bar is no tiles, not the domain's.
        favorites.list = QStringList{};
        QVERIFY(AppSource::dockTiles().empty());
    }

    void dockFolders()
    {
        Scene scene;
        setDock({}, {folderTile(QUrl::fromLocalFile(scene.apps).toString()),
                     folderTile(QUrl::fromLocalFile(scene.apps).toString(), QStringLiteral("file-tile")),
                     folderTile(QStringLiteral("/plain/path")),
                     folderTile(QStringLiteral("https://example.com/"))});
        const std::vector<QUrl> folders = AppSource::dockFolders();
        // The tile of type file-tile and the web URL are dropped. A bare path without a scheme is
        // accepted as a local folder, and it need not exist at this stage.
        QCOMPARE(folders.size(), size_t(2));
        QCOMPARE(folders[0].toLocalFile(), scene.apps);
        QCOMPARE(folders[1].toLocalFile(), QStringLiteral("/plain/path"));
    }

    // Each row's scene is a list of identifiers separated by spaces that become tiles, and an
    // identifier without an entry file stands for an app that was deleted. Qt Test runs
    // ringAppsOrder once per row, so each row gets a new Scene.
    void ringAppsOrder_data()
    {
        QTest::addColumn<QString>("scene");
        QTest::addColumn<QStringList>("expected");
        // Running apps: web#11 (t=300), mail#12 (t=100), term#13 (no date), files#14 (t=400).
        QTest::newRow("no tiles: file manager, then no date, then oldest")
            << "" << QStringList{"files#14", "term#13", "mail#12", "web#11"};
        // The file manager leads although it has no tile. web#11 then takes its tile's slot,
        // editor fills its own without a process, and the processes left over follow: term without
        // a date, then mail at 100.
        QTest::newRow("tiles in their order, not running ones from the tile")
            << "web editor" << QStringList{"files#14", "web#11", "editor", "term#13", "mail#12"};
        // The file manager already stands at the front, so its tile adds no second entry.
        QTest::newRow("file manager late in tiles is skipped")
            << "mail files" << QStringList{"files#14", "mail#12", "term#13", "web#11"};
        // Both editor tiles stay because neither has a process. The first mail tile takes process
        // 12, and the second one is dropped instead of showing mail as not running.
        QTest::newRow("same app twice: twice while not running, once while running")
            << "editor editor mail mail" << QStringList{"files#14", "editor", "editor", "mail#12", "term#13", "web#11"};
        QTest::newRow("deleted entry does not show") << "gone web" << QStringList{"files#14", "web#11", "term#13", "mail#12"};
    }

    void ringAppsOrder()
    {
        QFETCH(QString, scene);
        QFETCH(QStringList, expected);
        Scene s;
        s.run(11, QStringLiteral("web"), 300);
        s.run(12, QStringLiteral("mail"), 100);
        s.run(13, QStringLiteral("term"), std::nullopt);
        s.run(14, QStringLiteral("files"), 400);
        // This process, the accessory app and the ended one must all be left out. Their launch
        // times of 50, 60 and 70 are earlier than mail's 100, so one that slipped through would
        // show up just before mail#12.
        s.run(s.workspace.pid, QStringLiteral("ondrel"), 50);                          // this process
        s.run(15, QStringLiteral("tray"), 60).activationPolicy = platform::ActivationPolicy::Accessory;
        s.run(16, QStringLiteral("ended"), 70);
        s.workspace.terminate(16);
        std::vector<AppSource::DockTile> tiles;
        // Skipping empty parts matters for the first row: splitting an empty string would
        // otherwise give one tile with an empty identifier instead of none.
        for (const QString &id : scene.split(QLatin1Char(' '), Qt::SkipEmptyParts))
            tiles.push_back({id, QUrl::fromLocalFile(s.entryPath(id)), id});
        QCOMPARE(names(AppSource::ringApps(tiles)), expected);
    }

    void twoInstancesTileTakesTheEarlier()
    {
        Scene s;
        s.run(21, QStringLiteral("term"), 500);
        s.run(22, QStringLiteral("term"), 100);
        s.run(23, QStringLiteral("mail"), 300);
        // Matched by path when the tile has no identifier.
        const std::vector<AppSource::DockTile> tiles{
            {std::nullopt, QUrl::fromLocalFile(s.apps + QStringLiteral("/./term.desktop")), QStringLiteral("t")}};
        // Process 22 started at 100 and takes the tile ahead of 21, which started at 500. Process
        // 21 is not lost: it joins the rest by launch time, after mail at 300. The tile's path
        // contains "/./", so the match must compare normalized paths.
        QCOMPARE(names(AppSource::ringApps(tiles)), (QStringList{"term#22", "mail#23", "term#21"}));
    }

    void ringContentsPlaces()
    {
        Scene s;
        s.run(11, QStringLiteral("web"), 300);
        const QString docs = s.home.filePath(QStringLiteral("Docs"));
        const QString results = platform::paths::downloads() + QStringLiteral("/Ondrel");
        QDir().mkpath(docs);
        // Docs and the results folder are created because folders that do not exist are left off
        // the ring. "Gone" is never created and must not appear.
        QDir().mkpath(results);
        setDock({appTile(s.tileUrl(QStringLiteral("editor")))},
                {folderTile(QUrl::fromLocalFile(docs).toString()),
                 folderTile(QUrl::fromLocalFile(s.home.filePath(QStringLiteral("Gone"))).toString())});
        // The shortcut needs no file and stays, while the file item points at a path that does not
        // exist and is dropped.
        QVERIFY(RingItems::setAll(
            {{RingItem::Kind::shortcut, QStringLiteral("S"), QStringLiteral("S"), {}, {}, {}},
             {RingItem::Kind::file, QStringLiteral("lost"), s.home.filePath(QStringLiteral("lost")), {}, {}, {}}}));
        auto &prefs = platform::Preferences::standard();
        prefs.set(QString::fromLatin1(Settings::dropFolderOnRingKey), true);

        // With the second argument false the folders and the trash disappear, but the user's own
        // items remain.
        AppSource::Contents off = AppSource::ringContents(AppSet::dockAndOpen, false);
        QCOMPARE(names(off.apps), (QStringList{"editor", "web#11"}));
        QCOMPARE(names(off.places), QStringList{"S"});

        AppSource::Contents on = AppSource::ringContents(AppSet::dockAndOpen, true);
        // The order of places is the ring items, the Dock's folders, the results folder and the
        // trash last.
        QCOMPARE(names(on.places), (QStringList{"S", "Docs", "Ondrel", "Trash"}));
        QVERIFY(on.places.back().isTrash());
        QVERIFY(on.places[1].isFolder());
        // The results folder shows its own icon, the others the desktop's.
        const auto ownIcon = [](const RingApp &place) {
            // QImage equality also compares size and format, so the icon is drawn at 64 pixels
            // with a ratio of 1 and converted before the comparison.
            return place.icon.pixmap(QSize(64, 64), 1.0).toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied)
                   == ResultsFolderIcon::picture(64);
        };
        QVERIFY(ownIcon(on.places[2]));
        QVERIFY(!ownIcon(on.places[1]));

        // The results folder that is also a Dock folder shows once, in the Dock's place.
        setDock({}, {folderTile(QUrl::fromLocalFile(results + QStringLiteral("/")).toString()),
                     folderTile(QUrl::fromLocalFile(docs).toString())});
        const AppSource::Contents docked = AppSource::ringContents(AppSet::dockAndOpen, true);
        // The Dock's URL ends in a slash and the results path does not, yet both must count as one
        // folder. It keeps the Dock's position, before Docs, and still gets its own icon.
        QCOMPARE(names(docked.places), (QStringList{"S", "Ondrel", "Docs", "Trash"}));
        QVERIFY(ownIcon(docked.places[1]));
        // With results placed beside the originals the results folder leaves the ring, even though
        // dropFolderOnRingKey is still true.
        prefs.set(QString::fromLatin1(Settings::dropResultsKey), QStringLiteral("beside"));
        setDock({}, {});
        QCOMPARE(names(AppSource::ringContents(AppSet::openOnly, true).places), (QStringList{"S", "Trash"}));
        QCOMPARE(names(AppSource::ringContents(AppSet::openOnly, true).apps), QStringList{"web#11"});
    }

    void pinnedSetUsesThePinnedList()
    {
        Scene s;
        s.run(12, QStringLiteral("mail"), 100);
        const QString docs = s.home.filePath(QStringLiteral("Docs"));
        QDir().mkpath(docs);
        // Apps and folders share one stored list, and the ".desktop" ending, matched with its
        // case, decides which is which.
        PinnedApps::setPaths({s.entryPath(QStringLiteral("editor")), docs, s.entryPath(QStringLiteral("mail")),
                              s.home.filePath(QStringLiteral("Upper.DESKTOP"))});
        const AppSource::Contents contents = AppSource::ringContents(AppSet::pinnedAndOpen, true);
        QCOMPARE(names(contents.apps), (QStringList{"EDITOR", "mail#12"}));
        QCOMPARE(names(contents.places), (QStringList{"Docs", "Trash"})); // Upper.DESKTOP is a folder and is gone
        // folders() does not check the disk: it returns Docs and Upper.DESKTOP, and the missing
        // one is filtered out only when the ring's contents are built.
        QCOMPARE(PinnedApps::folders().size(), size_t(2));
        // ringApps(includePinned:) uses the Dock whatever the set.
        setDock({appTile(s.tileUrl(QStringLiteral("term")))});
        QCOMPARE(names(AppSource::ringApps(true)), (QStringList{"term", "mail#12"}));
        // With false there are no tiles at all, only the running processes.
        QCOMPARE(names(AppSource::ringApps(false)), QStringList{"mail#12"});
    }

    void pinnedEdits_data()
    {
        QTest::addColumn<QStringList>("stored");
        QTest::addColumn<QString>("edit");
        QTest::addColumn<QStringList>("order");
        QTest::addColumn<QString>("moved");
        QTest::addColumn<QStringList>("expected");
        // The real path depends on the temporary home, which does not exist yet when the rows are
        // built, so pinnedEdits replaces this word later.
        const QString finder = QStringLiteral("FINDER");
        // /M is added because it is the moved path, while /Z is neither pinned nor moved and is
        // ignored. /C is pinned but missing from the order, so it is kept at the end.
        QTest::newRow("reorder joins only moved") << QStringList{"/A", "/B", "/C"} << "reorder"
                                                  << QStringList{"/B", "/M", "/A", "/Z"} << "/M"
                                                  << QStringList{"/B", "/M", "/A", "/C"};
        // Pinning /X does not pull in /Y, which comes after it. The file manager comes before it
        // but is not pinned, so it is left out too.
        QTest::newRow("arrange moved X") << QStringList{"/A", "/B", "/C"} << "arrange"
                                         << QStringList{finder, "/A", "/X", "/B", "/Y", "/C"} << "/X"
                                         << QStringList{"/A", "/X", "/B", "/C"};
        // The same order with /Y moved also pins /X: unpinned entries in front of the moved one
        // must join, or /Y would not keep the position it was dropped at. The file manager is the
        // exception.
        QTest::newRow("arrange moved Y") << QStringList{"/A", "/B", "/C"} << "arrange"
                                         << QStringList{finder, "/A", "/X", "/B", "/Y", "/C"} << "/Y"
                                         << QStringList{"/A", "/X", "/B", "/Y", "/C"};
        // When the moved path is not in the order the stored list stays as it was, with /B and /C
        // kept although the order lacks them.
        QTest::newRow("arrange moved not in order") << QStringList{"/A", "/B", "/C"} << "arrange"
                                                    << QStringList{finder, "/A"} << "/Q"
                                                    << QStringList{"/A", "/B", "/C"};
        // A file manager that is already pinned is treated like other pinned paths and moves to
        // the front as the order says. /F is missing from the order and goes to the end.
        QTest::newRow("arrange keeps pinned file manager") << QStringList{"/A", finder, "/F"} << "arrange"
                                                           << QStringList{finder, "/A", "/X"} << "/X"
                                                           << QStringList{finder, "/A", "/X", "/F"};
        // Paths are normalized before they are compared, so the second add finds the first one's
        // entry and changes nothing.
        QTest::newRow("add twice through dot segment") << QStringList{"/A"} << "add"
                                                       << QStringList{"/x/./B.desktop", "/x/B.desktop"} << ""
                                                       << QStringList{"/A", "/x/B.desktop"};
        QTest::newRow("remove absent leaves list") << QStringList{"/A", "/B"} << "remove" << QStringList{"/Q"} << ""
                                                   << QStringList{"/A", "/B"};
        // One removal takes out both copies, and the trailing slash of "/A/" does not prevent the
        // match.
        QTest::newRow("remove every copy") << QStringList{"/A", "/B", "/A"} << "remove" << QStringList{"/A/"} << ""
                                           << QStringList{"/B"};
    }

    void pinnedEdits()
    {
        QFETCH(QStringList, stored);
        QFETCH(QString, edit);
        QFETCH(QStringList, order);
        QFETCH(QString, moved);
        QFETCH(QStringList, expected);
        Scene s;
        const QString finder = FilePaths::standardizedPath(s.entryPath(QStringLiteral("files")));
        // This is applied to the stored, order and expected lists but not to moved, so a row
        // cannot name FINDER as the moved path.
        const auto real = [&](QStringList list) {
            list.replaceInStrings(QStringLiteral("FINDER"), finder);
            return list;
        };
        PinnedApps::setPaths(real(stored));
        // For "add" and "remove" the order column is simply the paths to edit, taken one at a
        // time, and moved is unused.
        if (edit == QLatin1String("reorder"))
            PinnedApps::reorder(real(order), moved);
        else if (edit == QLatin1String("arrange"))
            PinnedApps::arrange(real(order), moved);
        else
            for (const QString &path : order)
                edit == QLatin1String("add") ? PinnedApps::add(QUrl::fromLocalFile(path))
                                             : PinnedApps::remove(QUrl::fromLocalFile(path));
        QCOMPARE(PinnedApps::paths(), real(expected));
    }

    void adoptAndShows()
    {
        Scene s;
        auto &prefs = platform::Preferences::standard();
        const QString docs = s.home.filePath(QStringLiteral("Docs"));
        // Docs is not created on disk, which shows that shows() and adopt() work from the Dock's
        // list without checking that a folder exists.
        setDock({appTile(s.tileUrl(QStringLiteral("mail")))}, {folderTile(QUrl::fromLocalFile(docs).toString())});
        PinnedApps::setPaths({QStringLiteral("/P")});

        // Outside the Dock set adopt() must return false and change neither the pinned list nor
        // the setting. shows() consults the pinned list here, even for openOnly.
        for (const QString &set : {QStringLiteral("pinnedAndOpen"), QStringLiteral("openOnly")}) {
            prefs.set(QString::fromLatin1(Settings::appSetKey), set);
            QVERIFY(!PinnedApps::adopt());
            QCOMPARE(PinnedApps::paths(), QStringList{"/P"});
            QCOMPARE(prefs.string(QString::fromLatin1(Settings::appSetKey)), set);
            QVERIFY(PinnedApps::shows(QUrl::fromLocalFile(QStringLiteral("/P"))));
        }
        prefs.remove(QString::fromLatin1(Settings::appSetKey)); // the default is the Dock
        QVERIFY(PinnedApps::shows(QUrl::fromLocalFile(docs)));
        QVERIFY(!PinnedApps::shows(QUrl::fromLocalFile(QStringLiteral("/P"))));
        // Adopting replaces the old "/P" with the Dock's apps followed by its folders, then
        // switches the set, so later edits apply to the pinned list.
        QVERIFY(PinnedApps::adopt());
        QCOMPARE(PinnedApps::paths(), (QStringList{s.entryPath(QStringLiteral("mail")), docs}));
        QCOMPARE(prefs.string(QString::fromLatin1(Settings::appSetKey)), QStringLiteral("pinnedAndOpen"));

        setDock({}, {});
        // An import replaces the list instead of merging, so an empty Dock empties it.
        PinnedApps::importFromDock();
        QVERIFY(PinnedApps::paths().isEmpty());
        // One element that is not a string voids the whole list; "/a" is not kept on its own.
        prefs.set(QString::fromLatin1(Settings::pinnedAppsKey), QVariantList{QStringLiteral("/a"), 3});
        QVERIFY(PinnedApps::paths().isEmpty());
    }

    void pinnedTilesOfMissingEntries()
    {
        Scene s;
        const QString old = s.home.filePath(QStringLiteral("Old.desktop"));
        PinnedApps::setPaths({old});
        const std::vector<AppSource::DockTile> tiles = PinnedApps::appTiles();
        // The file was never written, yet the tile is kept, with its name taken from the file name
        // and no identifier. Leaving out deleted apps is up to ringApps.
        QCOMPARE(tiles.size(), size_t(1));
        QCOMPARE(tiles[0].name, QStringLiteral("Old"));
        QVERIFY(!tiles[0].bundleID);
    }

    void ringAppRecords()
    {
        Scene s;
        // With neither a name nor a path the record falls back to "App". Once a path is set below,
        // the file's base name is used instead.
        RunningApp bare = FakeWorkspace::app(40, QString());
        RingApp entry = RingApp::fromRunning(bare);
        QCOMPARE(entry.name, QStringLiteral("App"));
        QVERIFY(!entry.url);
        QCOMPARE(entry.pid(), 40);
        QVERIFY(entry.isRunning() && entry.isApp());
        bare.bundlePath = QStringLiteral("/apps/Foo Bar.desktop");
        QCOMPARE(RingApp::fromRunning(bare).name, QStringLiteral("Foo Bar"));

        const RingApp more = RingApp::more(7);
        QCOMPARE(more.name, QStringLiteral("7 more apps"));
        QCOMPARE(more.moreCount(), 7);
        QVERIFY(more.icon.isNull() && !more.isRunning() && !more.isApp());

        // The workspace's display name may still end in ".desktop", and staged() must strip that
        // ending.
        s.workspace.names.insert(s.entryPath(QStringLiteral("web")), QStringLiteral("Web.desktop"));
        const QUrl web = QUrl::fromLocalFile(s.entryPath(QStringLiteral("web")));
        const RingApp staged = RingApp::staged(web, 77);
        QCOMPARE(staged.name, QStringLiteral("Web"));
        QCOMPARE(staged.pid(), 77);
        QCOMPARE(staged.bundleID, QStringLiteral("web"));
        QVERIFY(!RingApp::staged(web, std::nullopt).isRunning());

        const RingItem appItem{RingItem::Kind::app, QStringLiteral("E"), s.entryPath(QStringLiteral("editor")), {}, {}, {}};
        const RingApp fromItem = RingApp::fromItem(appItem);
        // An item of kind app is still a ring item: isApp() is false for it, and it carries no
        // process even when made from an installed entry.
        QVERIFY(!fromItem.isApp() && !fromItem.pid() && !fromItem.moreCount());
        QCOMPARE(fromItem.url, QUrl::fromLocalFile(appItem.value));
        const RingApp found = RingApp::found(web, QStringLiteral("Found"));
        // Only the URL and a name are passed in, so the identifier has to come from looking up the
        // entry.
        QVERIFY(!found.isRunning() && found.isApp() && found.bundleID == QStringLiteral("web"));
        QCOMPARE(RingApp::trash().url, QUrl::fromLocalFile(s.workspace.trash));
        QVERIFY(!RingApp::folder(QUrl::fromLocalFile(s.apps)).isApp());
        QPixmap tile(8, 8);
        tile.fill(Qt::blue);
        const RingApp group = RingApp::actions(DropActionGroup::tools, QIcon(tile));
        QCOMPARE(group.actionGroup(), DropActionGroup::tools);
        QCOMPARE(group.name, QStringLiteral("Actions"));
        QVERIFY(!group.icon.isNull());
    }

    void openAndActivate()
    {
        Scene s;
        RunningApp &term = s.run(30, QStringLiteral("term"), 10);
        RingApp notRunning = RingApp::pinned({QStringLiteral("mail"), QUrl::fromLocalFile(s.entryPath(QStringLiteral("mail"))), QStringLiteral("m")});
        AppSource::open(notRunning);
        // The "more" entry stands for no single app, so opening it must add no call: the list
        // below holds only mail's launch.
        AppSource::open(RingApp::more(2));
        QCOMPARE(s.workspace.calls, QStringList{"launch " + s.entryPath(QStringLiteral("mail"))});

        // Hidden: unhidden first; opened through its entry, then activated once the open completes.
        s.workspace.calls.clear();
        QVERIFY(s.workspace.hide(term));
        // Cleared again so that the comparison below covers only what activate() does, not the
        // hiding that set it up.
        s.workspace.calls.clear();
        int thens = 0;
        AppSource::activate(term, [&] { ++thens; });
        QCOMPARE(s.workspace.calls, (QStringList{"unhide 30", "launch " + s.entryPath(QStringLiteral("term"))}));
        QCOMPARE(thens, 0);
        // The fake holds the completion back until the test runs it, which proves that the
        // callback waits for the open to finish.
        s.workspace.pendingCompletion(term);
        QCOMPARE(thens, 1);
        // The callback has already run, but the activation is queued on the event loop, so the
        // test has to wait for the third call.
        QTRY_COMPARE(s.workspace.calls.size(), 3);
        QCOMPARE(s.workspace.calls.last(), QStringLiteral("activate 30"));

        // A failed open still calls back once and queues no activation.
        s.workspace.calls.clear();
        s.workspace.openSucceeds = false;
        AppSource::activate(term, [&] { ++thens; });
        QCOMPARE(thens, 2);
        // Spinning the event loop gives a queued activation the chance to run. The single call
        // expected is the launch, since term is no longer hidden and needs no unhide.
        QTest::qWait(0);
        QCOMPARE(s.workspace.calls.size(), 1);

        // Two processes of one entry: this one is brought forward, and the callback runs at once.
        s.workspace.calls.clear();
        s.run(31, QStringLiteral("term"), 20);
        AppSource::activate(s.workspace.running.back(), [&] { ++thens; });
        // No launch appears here: the entry is shared by processes 30 and 31, so the request must
        // name the process itself.
        QCOMPARE(s.workspace.calls, QStringList{"bringForward 31"});
        QCOMPARE(thens, 3);

        // No entry: the process itself is asked.
        s.workspace.calls.clear();
        AppSource::open(RingApp::fromRunning(FakeWorkspace::app(50, QString())));
        QCOMPARE(s.workspace.calls, QStringList{"activate 50"});
    }
};

ONDREL_TEST(AppSourceTest)
#include "tst_appsource.moc"
