// Staging over a fake desktop: what the scene stages change and in which order, that everything is put
// back (also by a later run when this one was killed), and that a user's own files are never touched.
#include "demo/stagefolder.h"
#include "demo/stagejournal.h"
#include "demofixture.h"
#include "platform/fake/fakedesktopserver.h"
#include "platform/fake/fakedesktopsettings.h"
#include "platform/fake/fakeopenwith.h"
#include "platform/fake/fakewindowserver.h"
#include "platform/fake/fakeworkspace.h"
#include "platform/linuxdesktopdriver.h"
#include "ring/appsource.h"
#include "temphome.h"
#include "ring/ringitems.h"
#include "ring/settingskeys.h"
#include "testrunner.h"
#include "triggers/shortcut.h"

#include <QDir>
#include <QFile>
#include <QTest>
#include <QUrl>

namespace {

using Setting = platform::DesktopDriver::Setting;

// Creates missing parent folders and replaces what the file held. A failing QVERIFY returns from
// this helper only: the test is marked as failed, but its remaining lines still run.
void write(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// A file that cannot be opened reads as empty, the same as an empty one, so whether a file is gone
// is checked with QFile::exists instead.
QByteArray read(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

// Tests of whole stages play the recorder's coroutines through DemoFixture and then look at the
// fake desktop, its log and the preferences. Tests of the journal and the Linux driver build those
// parts directly over a TempHome. Most follow one pattern: set a value that was there before,
// stage, check the change, put back, and check that the earlier value or its absence has returned.
class StagingTest final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void putAwayStageChangesAndPutsBack()
    {
        DemoFixture f;
        platform::Preferences &prefs = platform::Preferences::standard();
        // Stored beforehand so that both directions show: the stage has to remove this key and
        // clearing has to bring "aura" back. The key for the current app's pick goes the other
        // way: absent, then "hide", then absent again.
        prefs.set(QLatin1String(Settings::ringStyleKey), QStringLiteral("aura"));
        // The browser puts up its window when it is opened.
        f.desktop.opened = [&](const QString &, const QList<QUrl> &) {
            // The window starts at 400 x 300 in the corner, far from the scene's place, so the
            // stage has to find it and move it.
            f.desktop.windowList.prepend({77, 900, QStringLiteral("Quickstart — Ondrel"), geo::Rect(0, 0, 400, 300), 0, false});
        };
        // Writes the stage's files first; the wallpaper and the page checked below come from this
        // folder.
        QVERIFY(StageFolder::prepare(f.home.filePath(QStringLiteral("stage")), {1920, 1080}, QStringLiteral("Ctrl+Alt+Space")));
        f.play(f.recorder->stages().putAway(true));

        QCOMPARE(f.desktop.read(Setting::appearance).toString(), QStringLiteral("prefer-dark"));
        QVERIFY(f.desktop.read(Setting::wallpaper).toString().endsWith(QLatin1String("/stage/hills-night.jpg")));
        QCOMPARE(f.desktop.read(Setting::dock).toStringList(), QStringList{QStringLiteral("web.desktop")});
        QCOMPARE(f.desktop.read(Setting::dockFolders).toStringList(), QStringList{f.desktop.downloadsFolder()});
        QVERIFY(!prefs.hasStoredValue(QLatin1String(Settings::ringStyleKey)));
        QCOMPARE(prefs.string(QLatin1String(Settings::currentAppPickKey)), QStringLiteral("hide"));
        // The page opened in the browser, its window at the scene's place (0.24, 0.19, 0.52, 0.62 of the
        // visible area below the 30-point panel).
        const QStringList log = f.desktop.log;
        // The position in the log is kept, not just a match, because the move has to be the very
        // next entry after the open.
        const qsizetype open = log.indexOf(QRegularExpression(QStringLiteral("^open /apps/web.desktop file://.*/pages/quickstart.html$")));
        QVERIFY(open >= 0);
        // The visible area is 1920 x 1050 starting at y = 30. So x = 0.24 * 1920 = 460.8, y = 30 +
        // 0.19 * 1050 = 229.5, width = 0.52 * 1920 = 998.4 and height = 0.62 * 1050 = 651;
        // fractions are dropped, not rounded, which gives 460 229 998 651.
        QCOMPARE(log.value(open + 1), QStringLiteral("move 77 460 229 998 651"));
        // The stage's last input leaves the pointer at (902.4, 607.5), measured in the same
        // visible area; here the fractions are kept.
        QCOMPARE(f.input.log.last(), QStringLiteral("move %1 %2").arg(0.47 * 1920).arg(30 + 0.55 * 1050));

        f.play(f.recorder->clearStage());
        QCOMPARE(f.desktop.read(Setting::appearance).toString(), QStringLiteral("default"));
        // The wallpaper had no value before the stage, so putting it back means no value again,
        // not an empty string. The same holds for the dock folders below.
        QVERIFY(!f.desktop.read(Setting::wallpaper).isValid());
        QCOMPARE(f.desktop.read(Setting::dock).toStringList(), QStringList{QStringLiteral("mine.desktop")});
        QVERIFY(!f.desktop.read(Setting::dockFolders).isValid());
        QCOMPARE(prefs.string(QLatin1String(Settings::ringStyleKey)), QStringLiteral("aura"));
        QVERIFY(!prefs.hasStoredValue(QLatin1String(Settings::currentAppPickKey)));
        // The window the stage opened is closed again.
        QVERIFY(f.desktop.log.contains(QStringLiteral("close 77")));
        QVERIFY(f.desktop.windowList.isEmpty());
    }

    // Plays three stages without clearing in between, so the single restore at the end has to
    // reach past all of them to the values from before the first.
    void iconSizeAndDesktopsStages()
    {
        DemoFixture f;
        platform::Preferences &prefs = platform::Preferences::standard();
        prefs.set(QLatin1String(Settings::iconSizeKey), QStringLiteral("large"));
        f.play(f.recorder->stages().iconSize(false));
        // Unlike the put-away stage, this one leaves the current app's pick unset.
        QVERIFY(!prefs.hasStoredValue(QLatin1String(Settings::currentAppPickKey)));
        QVERIFY(!prefs.hasStoredValue(QLatin1String(Settings::iconSizeKey)));
        QCOMPARE(f.desktop.read(Setting::appearance).toString(), QStringLiteral("default"));

        f.play(f.recorder->stages().desktops(true));
        // Kept as a copy so that its size can be compared after the stage has been played a second
        // time.
        const std::vector<RingItem> items = RingItems::all();
        QCOMPARE(std::count_if(items.begin(), items.end(), [](const RingItem &i) { return i.kind == RingItem::Kind::desktops; }), 1);
        // Desktop 1, 2, 3 and back to 1, each switched over the window manager.
        QStringList shows = f.desktop.log.filter(QStringLiteral("show desktop"));
        // The log counts desktops from 0, so Desktop 1 appears as "show desktop 0".
        QCOMPARE(shows, (QStringList{QStringLiteral("show desktop 0"), QStringLiteral("show desktop 1"),
                                     QStringLiteral("show desktop 2"), QStringLiteral("show desktop 0")}));
        // Only a browser is installed here: the take says why Desktops 2 and 3 stay empty.
        QVERIFY(f.recorder->takeLog().notes().contains(QStringLiteral("no document viewer is installed; Desktop 2 stays empty")));
        // Each missing app adds a note and the stage carries on; the stage does not fail because
        // of it.
        QVERIFY(f.recorder->takeLog().notes().contains(QStringLiteral("no file manager is installed; Desktop 3 stays empty")));
        // A second stage does not add the item again.
        f.play(f.recorder->stages().desktops(true));
        QCOMPARE(RingItems::all().size(), items.size());

        // Called directly, not played like clearStage. It brings back "large" from before the
        // first stage, and the ring has no items again because there were none at the start.
        f.recorder->restoreDesktop();
        QCOMPARE(prefs.string(QLatin1String(Settings::iconSizeKey)), QStringLiteral("large"));
        QVERIFY(RingItems::all().empty());
    }

    // Covers the three cases for a file at a staged name: the user's own, a copy left by an
    // earlier run, and a staged copy the user has edited since. The content decides between them,
    // not the name.
    void filesOfTheUserStay()
    {
        DemoFixture f;
        const QString stage = f.home.filePath(QStringLiteral("stage"));
        // Has to come before the writes below, as the earlier run's copy is read out of the
        // prepared stage.
        QVERIFY(StageFolder::prepare(stage, {800, 600}, QStringLiteral("Ctrl+Alt+Space")));
        // The user's own "Old draft.txt" is on the desktop; "Release notes.txt" is a copy from an earlier run.
        write(f.desktop.desktop + QStringLiteral("/Old draft.txt"), "mine");
        // Same name and same bytes as the staged file, so it counts as the demo's own and is
        // removed by the restore further down.
        write(f.desktop.downloads + QStringLiteral("/Release notes.txt"), read(stage + QStringLiteral("/files/Downloads/Release notes.txt")));
        f.play(f.recorder->stages().main(true));
        QCOMPARE(read(f.desktop.desktop + QStringLiteral("/Old draft.txt")), QByteArray("mine"));
        // The file that was kept is reported with its full path, so the take's notes explain why
        // the desktop looks different from the scene.
        QVERIFY(f.recorder->takeLog().notes().contains(f.desktop.desktop + QStringLiteral("/Old draft.txt is the user's own; left as it is")));
        QVERIFY(QFile::exists(f.desktop.desktop + QStringLiteral("/Wallpaper.jpg")));
        QVERIFY(QFile::exists(f.desktop.downloads + QStringLiteral("/Lisbon trip.pdf")));

        // A staged file the user changed meanwhile is theirs now.
        write(f.desktop.downloads + QStringLiteral("/Lisbon trip.pdf"), "edited");
        // Takes away only files that still hold what was staged: the untouched wallpaper goes, the
        // edited PDF stays.
        f.recorder->restoreDesktop();
        QVERIFY(!QFile::exists(f.desktop.desktop + QStringLiteral("/Wallpaper.jpg")));
        QVERIFY(!QFile::exists(f.desktop.downloads + QStringLiteral("/Release notes.txt")));
        QCOMPARE(read(f.desktop.downloads + QStringLiteral("/Lisbon trip.pdf")), QByteArray("edited"));
        QCOMPARE(read(f.desktop.desktop + QStringLiteral("/Old draft.txt")), QByteArray("mine"));
    }

    // The quickstart page names the shortcut that opens the ring: the stored one, else the factory one. A
    // page an earlier run wrote naming another is brought up to date; a page the user put there stays.
    void quickstartNamesTheShortcut_data()
    {
        // Whether a shortcut is saved before the run; without one the factory shortcut applies.
        QTest::addColumn<bool>("stored");
        QTest::addColumn<QByteArray>("before"); // "ours": an earlier run's page naming Alt+Space
        // The opening tag is part of the expected text on purpose: without it, "Alt+Space" would
        // also be found inside "Ctrl+Alt+Space".
        QTest::addColumn<QByteArray>("shown");
        QTest::newRow("the factory shortcut") << false << QByteArray() << QByteArray("<code>Ctrl+Alt+Space</code>");
        QTest::newRow("a stored shortcut") << true << QByteArray() << QByteArray("<code>Ctrl+Shift+Space</code>");
        QTest::newRow("an earlier run's page") << true << QByteArray("ours") << QByteArray("<code>Ctrl+Shift+Space</code>");
        QTest::newRow("the user's own page") << false << QByteArray("<p>Hold <code>Alt+Space</code></p>\n")
                                             << QByteArray("<code>Alt+Space</code>");
    }
    void quickstartNamesTheShortcut()
    {
        QFETCH(bool, stored);
        QFETCH(QByteArray, before);
        QFETCH(QByteArray, shown);
        DemoFixture f;
        const QString stage = f.home.filePath(QStringLiteral("stage"));
        const QString page = stage + QStringLiteral("/pages/quickstart.html");
        // Saved before the run, which reads the shortcut when it prepares the page. The page
        // spells it "Ctrl+Shift+Space", not with the symbols of the label stored here.
        if (stored)
            Shortcut{49, 4096 | 512, QStringLiteral("\u2303\u21E7Space")}.save();
        // An earlier run is imitated by preparing the same folder with another shortcut. Any other
        // non-empty value is written as it stands and plays the user's own page.
        if (before == "ours")
            QVERIFY(StageFolder::prepare(stage, {800, 600}, QStringLiteral("Alt+Space")));
        else if (!before.isEmpty())
            write(page, before);
        // Goes through the whole command line, limited to one scene and one appearance, so the
        // test also covers how the run hands the shortcut to the stage folder.
        f.play(f.recorder->run({QStringLiteral("--record-demo"), QStringLiteral("run"), QStringLiteral("--scene"),
                                QStringLiteral("put-away"), QStringLiteral("--only"), QStringLiteral("dark")}));
        const QByteArray html = read(page);
        QVERIFY2(html.contains(shown), html.constData());
        // Only the row with the user's page starts with '<'; that page has to stay the same byte
        // for byte, not merely contain the expected shortcut.
        if (before.startsWith('<'))
            QCOMPARE(html, before);
    }

    // Changes one thing of each kind the journal undoes here, a desktop setting, a ring preference
    // and an opened window, then drops the journal and lets recovery work from the file alone.
    void aKilledRunIsUndoneByTheNext()
    {
        TempHome home;
        platform::FakeDesktopDriver desktop;
        // Neither the staged value nor the "default" seen in other tests, so reading it back
        // proves that it came from the journal.
        desktop.settings.insert(Setting::appearance, QStringLiteral("prefer-light"));
        platform::Preferences &prefs = platform::Preferences::standard();
        const QString file = home.filePath(QStringLiteral("journal.json"));
        {
            // The block ends the journal's life without a restore. Its destructor undoes nothing
            // and leaves the file, which is what a killed process would leave behind too.
            StageJournal journal(desktop, prefs, file);
            QVERIFY(journal.write(Setting::appearance, QStringLiteral("prefer-dark")));
            // The key had no stored value before, so the journal has to remember its absence:
            // recovery removes the key instead of storing a default.
            journal.setRing(QLatin1String(Settings::hideDockKey), false);
            platform::DesktopDriver::Window window;
            window.id = 7;
            desktop.windowList.append(window);
            journal.opened(7);
            // Killed here: no restore.
        }
        QVERIFY(QFile::exists(file));
        // The journal can be read by its owner only.
        QVERIFY(!(QFileInfo(file).permissions() & (QFile::ReadOther | QFile::ReadGroup)));
        // Recovery gets the same desktop and preferences but no journal object. It returns an
        // empty list here, and the file is gone afterwards, so a later start finds nothing to
        // undo.
        QCOMPARE(StageJournal::recover(desktop, prefs, file), QStringList());
        QCOMPARE(desktop.read(Setting::appearance).toString(), QStringLiteral("prefer-light"));
        QVERIFY(!prefs.hasStoredValue(QLatin1String(Settings::hideDockKey)));
        QVERIFY(desktop.log.contains(QStringLiteral("close 7")));
        QVERIFY(!QFile::exists(file));
    }

    // Uses the real Linux driver over fake services to show that what the stage writes as dock
    // folders is what the ring reads.
    void stagedDockFoldersReachTheRing()
    {
        TempHome home;
        platform::FakeDesktopSettings settings;
        platform::FakeWorkspace workspace;
        platform::FakeWindowServer windows;
        platform::FakeDesktopServer desktops;
        platform::FakeOpenWith openWith;
        platform::LinuxDesktopDriver driver(settings, workspace, windows, desktops, openWith);
        const QString folder = home.filePath(QStringLiteral("My Downloads"));
        QVERIFY(driver.has(Setting::dockFolders));
        // No folders and nothing stored reads as an invalid value, which is also what is written
        // further down to clear the setting.
        QVERIFY(!driver.read(Setting::dockFolders).isValid());
        QVERIFY(driver.write(Setting::dockFolders, QStringList{folder}));
        QCOMPARE(driver.read(Setting::dockFolders).toStringList(), QStringList{folder});
        // The driver takes a plain path while the ring gets a file URL; the space in the folder's
        // name checks that the path survives the conversion.
        QCOMPARE(AppSource::dockFolders(), std::vector<QUrl>{QUrl::fromLocalFile(folder)});
        QVERIFY(driver.write(Setting::dockFolders, QVariant()));
        QVERIFY(AppSource::dockFolders().empty());

        // A file tile in that section outlives staging and putting back.
        const QVariantMap fileTile{{QStringLiteral("tile-type"), QStringLiteral("file-tile")},
                                   {QStringLiteral("tile-data"), QVariantMap{{QStringLiteral("file-label"), QStringLiteral("notes")}}}};
        // Written straight into the dock's domain, past the driver, since the driver's setting
        // takes only folder paths.
        QVERIFY(platform::Preferences::domain(QStringLiteral("com.apple.dock")).edit([&](QVariantMap &all) {
            all.insert(QStringLiteral("persistent-others"), QVariantList{fileTile});
        }));
        // A file tile is no folder, so the list looks empty. Writing this value back still has to
        // leave the tile where it was.
        const QVariant before = driver.read(Setting::dockFolders);
        QCOMPARE(before.toStringList(), QStringList{});
        QVERIFY(driver.write(Setting::dockFolders, QStringList{folder}));
        QVERIFY(driver.write(Setting::dockFolders, before));
        // Compares the stored array, because the driver's own reading leaves out file tiles and
        // would not show a lost one.
        QCOMPARE(platform::Preferences::domain(QStringLiteral("com.apple.dock")).array(QStringLiteral("persistent-others")),
                 std::optional<QVariantList>(QVariantList{fileTile}));
    }

    // Without GNOME Shell the dock is our own domain: a take that was killed puts back every tile as it was
    // (apps that are not installed here, spacers, labels, a real number beside an integer), not the tiles
    // rebuilt from the IDs of installed apps.
    void aKilledTakePutsTheDockBackWhole()
    {
        TempHome home;
        platform::FakeDesktopSettings settings;
        platform::FakeWorkspace workspace;
        platform::FakeWindowServer windows;
        platform::FakeDesktopServer desktops;
        platform::FakeOpenWith openWith;
        platform::LinuxDesktopDriver driver(settings, workspace, windows, desktops, openWith);
        // None of these could be rebuilt from app IDs: the first app is not installed, the spacer
        // has no ID, and the last tile carries a label, a 1.5 and a 3 that have to come back from
        // the journal's file unchanged.
        const QVariantList apps{
            platform::LinuxDesktopDriver::dockTile(QStringLiteral("/opt/gone/Gone.desktop"), QStringLiteral("com.example.Gone")),
            QVariantMap{{QStringLiteral("tile-type"), QStringLiteral("spacer-tile")}, {QStringLiteral("tile-data"), QVariantMap{}}},
            QVariantMap{{QStringLiteral("tile-type"), QStringLiteral("small-spacer-tile")},
                        {QStringLiteral("tile-data"), QVariantMap{{QStringLiteral("file-label"), QStringLiteral("Work")},
                                                                  {QStringLiteral("size"), 1.5}, {QStringLiteral("order"), qlonglong(3)}}}},
        };
        // This folder tile has a label and an arrangement but no path, so a list of folder paths
        // could not bring it back either.
        const QVariantList others{QVariantMap{{QStringLiteral("tile-type"), QStringLiteral("directory-tile")},
                                              {QStringLiteral("tile-data"), QVariantMap{{QStringLiteral("file-label"), QStringLiteral("Stacks")},
                                                                                        {QStringLiteral("arrangement"), qlonglong(2)}}}}};
        platform::Preferences &dock = platform::Preferences::domain(QStringLiteral("com.apple.dock"));
        QVERIFY(dock.edit([&](QVariantMap &all) {
            all.insert(QStringLiteral("persistent-apps"), apps);
            all.insert(QStringLiteral("persistent-others"), others);
        }));
        platform::Preferences &prefs = platform::Preferences::standard();
        // The place a real run uses, where the test of the killed run picks its own file.
        const QString file = StageJournal::defaultFile();
        {
            StageJournal journal(driver, prefs, file);
            QVERIFY(journal.write(Setting::dock, QStringList{QStringLiteral("org.example.Staged.desktop")}));
            QVERIFY(journal.write(Setting::dockFolders, QStringList{home.filePath(QStringLiteral("Downloads"))}));
            // Killed here.
        }
        // Makes sure the staging really changed the dock; otherwise the comparisons below would
        // pass even if recovery did nothing.
        QVERIFY(dock.array(QStringLiteral("persistent-apps")) != std::optional<QVariantList>(apps));
        QCOMPARE(StageJournal::recover(driver, prefs, file), QStringList());
        QCOMPARE(dock.array(QStringLiteral("persistent-apps")), std::optional<QVariantList>(apps));
        QCOMPARE(dock.array(QStringLiteral("persistent-others")), std::optional<QVariantList>(others));
    }

    // The journal has one place per user that outlives the process and the session, with or without a runtime
    // folder, so the next start finds it.
    void theJournalOutlivesTheProcess()
    {
        TempHome home;
        const QString withRuntime = StageJournal::defaultFile();
        QCOMPARE(withRuntime, home.filePath(QStringLiteral(".local/state/ondrel/demo-stage.json")));
        // Changes the environment of the whole process, so the first path has to be read before
        // this line for the two to be compared.
        qunsetenv("XDG_RUNTIME_DIR");
        QCOMPARE(StageJournal::defaultFile(), withRuntime);
        const QFileInfo folder(QFileInfo(withRuntime).absolutePath());
        // Masks out the owner's bits: whatever the owner may do, group and others must have
        // neither read nor write access.
        QCOMPARE(folder.permissions() & (QFile::ReadGroup | QFile::ReadOther | QFile::WriteGroup | QFile::WriteOther),
                 QFile::Permissions());
    }

    void dockTileOfAnEntryWithASpace()
    {
        // Gives the path and the ID separately: the path turns into a file URL with the space as
        // %20, while the ID is stored as it is.
        const QVariantMap tile = platform::LinuxDesktopDriver::dockTile(QStringLiteral("/usr/share/applications/My App.desktop"),
                                                                          QStringLiteral("my-app"));
        const QVariantMap data = tile.value(QStringLiteral("tile-data")).toMap();
        // A missing level turns into an empty map and then an empty string, so a wrong structure
        // fails this comparison instead of crashing.
        QCOMPARE(data.value(QStringLiteral("file-data")).toMap().value(QStringLiteral("_CFURLString")).toString(),
                 QStringLiteral("file:///usr/share/applications/My%20App.desktop"));
        QCOMPARE(data.value(QStringLiteral("bundle-identifier")).toString(), QStringLiteral("my-app"));
    }
};

ONDREL_TEST(StagingTest)
#include "tst_staging.moc"
