/*
 * Tests the steps that carry settings over from earlier applications and bring stored values up to
 * date. Each test starts with a TempHome, fills this application's store or another application's
 * domain, runs one Migration step and reads the store back. The two imports copy chosen keys from
 * a foreign domain and leave a flag that stops them from running again. The other steps rewrite
 * what is already stored here: the halo look, and the paths of renamed apps in the pinned list and
 * in collections.
 */
#include "platform/preferences.h"
#include "ring/migration.h"
#include "ring/ringitems.h"
#include "ring/settings.h"

#include "temphome.h"
#include "testrunner.h"

#include <QSet>
#include <QTest>

namespace {

// The old path of the renamed app; kApps is the new one. Neither is looked up on disk, because the
// tests hand in their own answer to what exists.
const QString kLaunchpad = QStringLiteral("/System/Applications/Launchpad.app");
const QString kApps = QStringLiteral("/System/Applications/Apps.app");

// A reference to the one shared store, so what a test sets here is what the Migration functions
// work on.
platform::Preferences &store()
{
    return platform::Preferences::standard();
}

// Writes another application's preferences domain the way that application would have.
void writeDomain(const char *name, const QVariantMap &values)
{
    // Replaces the domain's whole dictionary, so keys from an earlier call for the same name do
    // not remain.
    platform::Preferences::domain(QString::fromLatin1(name)).edit([&](QVariantMap &stored) { stored = values; });
}

// Stands in for the file system when followRenamedApps() asks whether a path exists. The list is
// captured by value, so the returned function stays usable after a temporary argument is gone.
std::function<bool(const QString &)> existing(const QStringList &paths)
{
    return [paths](const QString &path) { return paths.contains(path); };
}

} // namespace

// Each step is tested alone except in importsRunOncePerInstallation(), which goes through
// Migration::run().
class MigrationTest final : public QObject {
    Q_OBJECT

private slots:
    void prototypeImportCopiesOnlyWhatIsNotStoredHere()
    {
        TempHome home;
        // Stored before the import, so that its "column" for the same key has something to lose
        // against.
        store().set("windowLayout", "off");
        writeDomain("app.ondrel.prototype", {
            {"windowLayout", "column"},
            {"ringStyle", "orbit"},
            {"previewSize", 400.0},
            {"pinnedApps", QVariantList{"/a.desktop", "/b"}},
            {"shortcut.keyCode", 12},
            {"shortcut.label", "⌘Q"},
            {"background.vesk", "none"},
            {"unrelated", "left behind"},
        });
        Migration::importFromPrototype();
        QCOMPARE(store().string("windowLayout"), QStringLiteral("off"));
        QCOMPARE(store().string("ringStyle"), QStringLiteral("orbit"));
        // The values read back cover real, array, integer and text, as the import must keep each
        // value's type. The key "unrelated" shows that it copies known keys and not the whole
        // domain.
        QCOMPARE(store().real("previewSize"), 400.0);
        QCOMPARE(store().stringArray("pinnedApps"), QStringList({"/a.desktop", "/b"}));
        QCOMPARE(store().integer("shortcut.keyCode"), 12);
        QCOMPARE(store().string("shortcut.label"), QStringLiteral("⌘Q"));
        QCOMPARE(store().string("background.vesk"), QStringLiteral("none"));
        QVERIFY(!store().hasStoredValue("unrelated"));
        QCOMPARE(store().boolValue("migratedFromPrototype"), true);
    }

    void veskImportTakesTheSharedKeysAndItsHaloBackground()
    {
        TempHome home;
        store().set("windowLayout", "off");
        writeDomain("app.vesk.prototype", {
            {"windowLayout", "column"},
            {"apps", "openOnly"},
            {"ringStyle", "vesk"},
            {"previewSize", 400.0},
            {"background.halo", "none"},
        });
        Migration::importFromVesk();
        QCOMPARE(store().string("windowLayout"), QStringLiteral("off"));
        QCOMPARE(store().string("apps"), QStringLiteral("openOnly"));
        // Only the prototype carried the look and the preview width.
        QVERIFY(!store().hasStoredValue("ringStyle"));
        QVERIFY(!store().hasStoredValue("previewSize"));
        // The background is imported under the new name at once, and the old key does not appear
        // here even for a while.
        QCOMPARE(store().string("background.aura"), QStringLiteral("none"));
        QVERIFY(!store().hasStoredValue("background.halo"));
        QCOMPARE(store().boolValue("migratedFromVesk"), true);
    }

    void importsRunOncePerInstallation()
    {
        TempHome home;
        // Neither source exists yet, and the flags are set all the same. That is what makes the
        // second run skip the domains written below.
        Migration::run();
        QCOMPARE(store().boolValue("migratedFromPrototype"), true);
        QCOMPARE(store().boolValue("migratedFromVesk"), true);
        // Sources that appear after the first start are never looked at.
        writeDomain("app.ondrel.prototype", {{"apps", "openOnly"}});
        writeDomain("app.vesk.prototype", {{"hideDock", true}});
        Migration::run();
        QVERIFY(!store().hasStoredValue("apps"));
        QVERIFY(!store().hasStoredValue("hideDock"));
        // Only the two flags were written.
        QCOMPARE(QSet<QString>(store().storedDictionary().keyBegin(), store().storedDictionary().keyEnd()),
                 QSet<QString>({"migratedFromPrototype", "migratedFromVesk"}));
    }

    void thePrototypeBuildItselfNeitherReadsNorFlags()
    {
        TempHome home;
        writeDomain("app.ondrel.prototype", {{"apps", "openOnly"}});
        // The argument equals the name of the source domain, and the import then returns without
        // copying a key or setting the flag.
        Migration::importFromPrototype("app.ondrel.prototype");
        QVERIFY(!store().hasStoredValue("migratedFromPrototype"));
        QVERIFY(!store().hasStoredValue("apps"));
    }

    void renameHaloLook_data()
    {
        QTest::addColumn<QVariantMap>("before");
        QTest::addColumn<QVariantMap>("after");
        QTest::newRow("style halo") << QVariantMap{{"ringStyle", "halo"}} << QVariantMap{{"ringStyle", "aura"}};
        // The match is case sensitive: another spelling is not the old name and stays untouched.
        QTest::newRow("style Halo kept") << QVariantMap{{"ringStyle", "Halo"}} << QVariantMap{{"ringStyle", "Halo"}};
        QTest::newRow("halo background moves") << QVariantMap{{"background.halo", "none"}}
                                               << QVariantMap{{"background.aura", "none"}};
        // When both keys are stored, the value under the new name wins and the old key is dropped:
        // halo "none" and aura "disc" leave just aura "disc".
        QTest::newRow("stored aura stays") << QVariantMap{{"background.halo", "none"}, {"background.aura", "disc"}}
                                           << QVariantMap{{"background.aura", "disc"}};
        QTest::newRow("any value type moves") << QVariantMap{{"background.halo", 3}}
                                              << QVariantMap{{"background.aura", 3}};
        QTest::newRow("nothing to do") << QVariantMap{{"ringStyle", "vesk"}} << QVariantMap{{"ringStyle", "vesk"}};
    }

    void renameHaloLook()
    {
        QFETCH(QVariantMap, before);
        QFETCH(QVariantMap, after);
        TempHome home;
        store().edit([&](QVariantMap &values) { values = before; });
        Migration::renameHaloLook();
        // The expected map passes through the same normalized() form as stored values, so the
        // comparison does not hang on how the literals above were typed.
        QCOMPARE(store().storedDictionary(), platform::Preferences::normalized(after).toMap());
        // A second run must change nothing, since the step has no flag in the store to show that
        // it has been done.
        Migration::renameHaloLook();
        QCOMPARE(store().storedDictionary(), platform::Preferences::normalized(after).toMap());
    }

    // The old path is replaced only when the new app exists and the old one does not. In the first
    // row Launchpad becomes Apps in its own place, and the Apps entry at the end is then a repeat
    // and is dropped, which leaves Apps and Mail.
    void pinnedListFollowsRenamedApps_data()
    {
        QTest::addColumn<QStringList>("pinned");
        QTest::addColumn<QStringList>("existing");
        QTest::addColumn<QStringList>("expected");
        const QStringList both{kLaunchpad, "/Apps/Mail.app", kApps};
        QTest::newRow("renamed, both pinned") << both << QStringList{kApps} << QStringList{kApps, "/Apps/Mail.app"};
        QTest::newRow("both apps present") << both << QStringList{kLaunchpad, kApps} << both;
        QTest::newRow("neither present") << both << QStringList{} << both;
        QTest::newRow("old one still there") << QStringList{kLaunchpad} << QStringList{kLaunchpad} << QStringList{kLaunchpad};
        // Repeats are removed even when no path is renamed, and the first of them keeps its place.
        QTest::newRow("repeat without rename") << QStringList{"/a", "/b", "/a"} << QStringList{} << QStringList{"/a", "/b"};
    }

    void pinnedListFollowsRenamedApps()
    {
        QFETCH(QStringList, pinned);
        QFETCH(QStringList, existing);
        QFETCH(QStringList, expected);
        TempHome home;
        store().set("pinnedApps", pinned);
        // The leading :: picks the helper function, because the fetched list named existing hides
        // it here.
        Migration::followRenamedApps(::existing(existing));
        QCOMPARE(store().stringArray("pinnedApps"), expected);
    }

    // A value of the wrong type is not replaced by an empty list, and the step does not create the
    // ring items key either.
    void pinnedListThatIsNotAListIsLeftAlone()
    {
        TempHome home;
        store().set("pinnedApps", "/not/a/list");
        Migration::followRenamedApps(existing({kApps}));
        QCOMPARE(store().string("pinnedApps"), QStringLiteral("/not/a/list"));
        QVERIFY(!store().hasStoredValue("ringItems"));
    }

    void collectionMembersFollowRenamedApps()
    {
        TempHome home;
        RingItem collection = RingItem::collection("Tools");
        // Both members hold the old path and differ in kind, so the kind alone decides which of
        // them follows the rename.
        collection.members = std::vector<RingItem>{
            RingItem{RingItem::Kind::app, "My Launcher", kLaunchpad, std::nullopt, std::nullopt, {}},
            RingItem{RingItem::Kind::file, "Old file", kLaunchpad, std::nullopt, std::nullopt, {}},
        };
        const RingItem topLevelApp{RingItem::Kind::app, "Launchpad", kLaunchpad, std::nullopt, std::nullopt, {}};
        QVERIFY(RingItems::setAll({collection, topLevelApp}));

        Migration::followRenamedApps(existing({kApps}));
        const std::vector<RingItem> items = RingItems::all();
        QCOMPARE(items.size(), size_t(2));
        QCOMPARE(items[0].members->at(0).value, kApps);
        // Only the path follows the rename. A name the user may have given is kept.
        QCOMPARE(items[0].members->at(0).name, QStringLiteral("My Launcher"));
        QCOMPARE(items[0].members->at(1).value, kLaunchpad); // not an app item
        QCOMPARE(items[1].value, kLaunchpad);                 // top-level items are not followed
    }

    // With neither pinned apps nor ring items stored, the step must not leave an empty list
    // behind, which would then count as a stored value.
    void nothingToFollowWritesNothing()
    {
        TempHome home;
        Migration::followRenamedApps(existing({kApps}));
        QVERIFY(store().storedDictionary().isEmpty());
    }
};

ONDREL_TEST(MigrationTest)
#include "tst_migration.moc"
