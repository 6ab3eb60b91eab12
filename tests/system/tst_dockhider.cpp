/*
 * Checks that several owners can share one hidden dock and that the user's own settings come back
 * when the last of them lets go. Scene joins the suite, which stores the owners and the saved
 * originals, to a dock domain and a restart counter; a slot states wishes through want() and then
 * compares both stores. Other slots bring in a second process, a settings tool that hangs and a
 * fake of the GNOME settings. Originals are saved at the first wish and restored at the last
 * release, so a slot must set the dock's starting values before its first want().
 */
#include "system/dockhider.h"
#include "system/gnomedockdomain.h"
#include "system/preferencesdockdomain.h"

#include "platform/fake/fakedesktopsettings.h"
#include "platform/gsettingstool.h"
#include "platform/preferences.h"
#include "platform/registry.h"

#include "temphome.h"
#include "testrunner.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>

using platform::Preferences;

namespace {

// The suite and a dock domain in a temporary Preferences folder, with the restarts counted.
struct Scene {
    // Comes first, so that the temporary home is in place before the domains below are looked up
    // and goes away after the dock domain.
    TempHome home;
    int restarts = 0;
    // The owners that count as alive; taking one out plays a copy that has crashed.
    QStringList running{"app.ondrel.Ondrel", "app.ondrel.Other"};
    Preferences &suite = Preferences::domain(QString::fromLatin1(DockHider::suiteName));
    Preferences &dockPrefs = Preferences::domain(QStringLiteral("com.apple.dock"));
    // The callback holds a pointer to this Scene and counts what would be restarts of the dock, so
    // a Scene must not be moved.
    PreferencesDockDomain dock{dockPrefs, [this] { ++restarts; }};

    DockHider::Environment environment()
    {
        DockHider::Environment e;
        e.suite = &suite;
        e.dock = &dock;
        e.isRunning = [this](const QString &owner) { return running.contains(owner); };
        return e;
    }
    void want(bool wanted, const QString &owner) { DockHider::want(wanted, owner, environment()); }
    QVariant stored(const QString &key) { return suite.storedObject(key); }
};

const QString ring = QStringLiteral("app.ondrel.Ondrel");
const QString other = QStringLiteral("app.ondrel.Other");

// The stored owners are compared as a list of variants, so the expected value is built that way
// instead of as a QStringList.
QVariant owners(QStringList list)
{
    return QVariantList(list.cbegin(), list.cend());
}

} // namespace

class DockHiderTest final : public QObject {
    Q_OBJECT

private slots:
    void firstOwnerSavesAndHides()
    {
        Scene s;
        s.dockPrefs.set("autohide", false);
        s.want(true, ring);
        QCOMPARE(s.stored("owners"), owners({ring}));
        QCOMPARE(s.stored("original.autohide"), QVariant(false));
        // A key the dock did not have is recorded by its absence, which lets the restore tell
        // missing from set.
        QVERIFY(!s.stored("original.autohide-delay").isValid());
        QCOMPARE(s.stored("saved"), QVariant(true));
        QCOMPARE(s.dockPrefs.storedObject("autohide"), QVariant(true));
        QCOMPARE(s.dockPrefs.storedObject("autohide-delay"), QVariant(1000.0));
        QCOMPARE(s.restarts, 1);
        QVERIFY(s.dock.isHidden());
    }

    void secondOwnerOnlyJoins()
    {
        Scene s;
        s.dockPrefs.set("autohide", false);
        s.want(true, ring);
        s.want(true, other);
        QCOMPARE(s.stored("owners"), owners({ring, other}));
        // By now the dock reads true, so saving again for the second owner would have lost the
        // user's false.
        QCOMPARE(s.stored("original.autohide"), QVariant(false));
        QCOMPARE(s.restarts, 1);
        // The first owner leaves while the second stays: only the owners change.
        s.want(false, ring);
        QCOMPARE(s.stored("owners"), owners({other}));
        QCOMPARE(s.dockPrefs.storedObject("autohide"), QVariant(true));
        QCOMPARE(s.stored("saved"), QVariant(true));
        QCOMPARE(s.restarts, 1);
    }

    void lastOwnerRestores()
    {
        Scene s;
        s.dockPrefs.set("autohide", false);
        s.want(true, ring);
        s.want(false, ring);
        QCOMPARE(s.stored("owners"), owners({}));
        QCOMPARE(s.dockPrefs.storedObject("autohide"), QVariant(false));
        // The delay was missing before, so it is removed again and not written back with some
        // value.
        QVERIFY(!s.dockPrefs.storedObject("autohide-delay").isValid());
        QVERIFY(!s.stored("original.autohide").isValid());
        QVERIFY(!s.stored("original.autohide-delay").isValid());
        QCOMPARE(s.stored("saved"), QVariant(false));
        QCOMPARE(s.restarts, 2);
    }

    void askingAgainRepairsWithoutSavingAgain()
    {
        Scene s;
        s.dockPrefs.set("autohide", false);
        s.want(true, ring);
        // The user shows the dock again by other means.
        s.dockPrefs.set("autohide", false);
        s.dockPrefs.set("autohide-delay", 0.5);
        s.want(true, ring);
        // The 0.5 set in between is not taken as an original: what was saved at the first wish
        // still stands, and the dock is only hidden again.
        QCOMPARE(s.stored("original.autohide"), QVariant(false));
        QVERIFY(!s.stored("original.autohide-delay").isValid());
        QCOMPARE(s.dockPrefs.storedObject("autohide-delay"), QVariant(1000.0));
        QCOMPARE(s.restarts, 2);
        // And the last release restores what was there before the first owner.
        s.want(false, ring);
        QVERIFY(!s.dockPrefs.storedObject("autohide-delay").isValid());
    }

    void releaseOfAStrangerWritesOnlyOwners()
    {
        Scene s;
        s.dockPrefs.set("autohide", true);
        s.want(false, other);
        QCOMPARE(s.stored("owners"), owners({}));
        QVERIFY(!s.stored("saved").isValid());
        QCOMPARE(s.dockPrefs.storedObject("autohide"), QVariant(true));
        QCOMPARE(s.restarts, 0);
    }

    void dockHiddenByTheUserAlready()
    {
        Scene s;
        s.dockPrefs.set("autohide", true);
        s.dockPrefs.set("autohide-delay", 1000.0);
        s.want(true, ring);
        QCOMPARE(s.stored("original.autohide"), QVariant(true));
        QCOMPARE(s.stored("original.autohide-delay"), QVariant(1000.0));
        // Both values already fit, so hiding changes nothing and restarts nothing; they are saved
        // all the same. The release below does count one restart, though the values end up the
        // same.
        QCOMPARE(s.restarts, 0);
        s.want(false, ring);
        QCOMPARE(s.dockPrefs.storedObject("autohide"), QVariant(true));
        QCOMPARE(s.dockPrefs.storedObject("autohide-delay"), QVariant(1000.0));
        QCOMPARE(s.restarts, 1);
    }

    void hiddenTest_data()
    {
        QTest::addColumn<QVariant>("autohide");
        QTest::addColumn<QVariant>("delay");
        QTest::addColumn<bool>("hidden");
        QTest::newRow("true and 1000.0") << QVariant(true) << QVariant(1000.0) << true;
        // The delay may be stored as a whole number, but `autohide` has to be a real boolean: 1 is
        // refused two rows below.
        QTest::newRow("whole number 1000 counts") << QVariant(true) << QVariant(qint64(1000)) << true;
        QTest::newRow("delay 999.5") << QVariant(true) << QVariant(999.5) << false;
        QTest::newRow("autohide as a number") << QVariant(qint64(1)) << QVariant(1000.0) << false;
        QTest::newRow("no delay") << QVariant(true) << QVariant() << false;
        QTest::newRow("nothing") << QVariant() << QVariant() << false;
    }
    void hiddenTest()
    {
        QFETCH(QVariant, autohide);
        QFETCH(QVariant, delay);
        QFETCH(bool, hidden);
        Scene s;
        s.dockPrefs.set("autohide", autohide);
        s.dockPrefs.set("autohide-delay", delay);
        QCOMPARE(s.dock.isHidden(), hidden);
    }

    void aCrashedCopyIsDroppedWhenTheListIsRead()
    {
        Scene s;
        s.dockPrefs.set("autohide", false);
        s.want(true, other);
        // That copy dies without letting go; this copy, which never asked, reads the list.
        s.running.removeAll(other);
        // The list holds `other` alone. Dropping it as not running leaves no owner, so this
        // release also restores the dock.
        s.want(false, ring);
        QCOMPARE(s.stored("owners"), owners({}));
        QCOMPARE(s.dockPrefs.storedObject("autohide"), QVariant(false));
        QCOMPARE(s.stored("saved"), QVariant(false));
        // The caller itself is never dropped, even before its bus name is seen.
        s.running.clear();
        s.want(true, ring);
        QCOMPARE(s.stored("owners"), owners({ring}));
    }

    void noDockToHideKeepsOnlyTheOwners()
    {
        Scene s;
        DockHider::Environment e = s.environment();
        e.dock = nullptr;
        DockHider::want(true, ring, e);
        QCOMPARE(s.stored("owners"), owners({ring}));
        QVERIFY(!s.stored("saved").isValid());
        QVERIFY(!s.dockPrefs.exists());
    }

    void twoCopiesNeverLoseEachOthersWish()
    {
        Scene s;
        s.dockPrefs.set("autohide", false);
        QProcess copy;
        copy.start(QStringLiteral(DOCKHIDER_HELPER), {other, QStringLiteral("25")});
        QVERIFY(copy.waitForStarted(5000));
        for (int i = 0; i < 25; ++i) {
            s.want(true, ring);
            s.want(false, ring);
        }
        s.want(true, ring);
        QVERIFY(copy.waitForFinished(60000));
        QCOMPARE(copy.exitCode(), 0);
        // Brings in what the other process wrote before the values are compared.
        s.suite.sync();
        // Both owners count as running in this Scene, so the wish of the finished helper is still
        // in the list.
        QCOMPARE(s.stored("owners"), owners({ring, other}));
        QVERIFY(s.dock.isHidden());
        s.want(false, ring);
        s.want(false, other);
        // Holds only if neither process ever saved the already hidden state as the original.
        QCOMPARE(s.dockPrefs.storedObject("autohide"), QVariant(false));
        QCOMPARE(s.stored("saved"), QVariant(false));
    }

    // gsettings hangs (as it does while dconf's service hangs): the caller goes on at once, the suite is not
    // locked while the dock is read, and the wish is kept without the dock's values, which were never read.
    void aHungSettingsServiceHoldsNothing()
    {
        TempHome home;
        QTemporaryDir dir;
        const QString marker = dir.filePath(QStringLiteral("calls"));
        qputenv("ONDREL_HUNG_MARKER", QFile::encodeName(marker));
        // The hung call is ended by the tool's time limit: long enough here that a busy machine still finds it
        // waiting when the test looks.
        platform::ScopedService<platform::DesktopSettings> settings(
            std::make_unique<platform::GSettingsTool>(QStringLiteral(ONDREL_TEST_DATA "/hanging-gsettings"), 10000));
        Preferences &suite = Preferences::domain(QString::fromLatin1(DockHider::suiteName));
        // The lock file below sits beside the suite's file, and QLockFile cannot create it in a
        // folder that does not exist.
        QVERIFY(QDir().mkpath(QFileInfo(suite.filePath()).path()));

        DockHider::want(true, ring);
        QByteArray calls;
        // The file may exist before anything is in it, so wait for content; its first line is then
        // read as a process id.
        QTRY_VERIFY_WITH_TIMEOUT([&] {
            QFile file(marker);
            return file.open(QIODevice::ReadOnly) && !(calls = file.readAll()).isEmpty();
        }(), 10000);
        const pid_t hung = pid_t(calls.split('\n').first().toInt());
        // Signal 0 delivers nothing and only asks whether the process exists.
        QVERIFY(::kill(hung, 0) == 0); // still waiting: the call above did not
        QLockFile lock(suite.filePath() + QStringLiteral(".lock"));
        // A wait of 0 fails at once if the lock is held elsewhere, so success shows that the hung
        // read does not hold it.
        QVERIFY(lock.tryLock(0));
        // Given back before settle(), whose work has to write the suite.
        lock.unlock();

        // 30 seconds is more than the tool's limit of 10, so the hung call can run out within this
        // wait.
        QVERIFY(DockHider::settle(std::chrono::seconds(30)));
        suite.sync();
        QCOMPARE(suite.storedObject("owners"), owners({ring}));
        QVERIFY(!suite.storedObject("saved").isValid());
        qunsetenv("ONDREL_HUNG_MARKER");
    }

    void gnomeDockHidesAndRestoresItsFourKeys()
    {
        TempHome home;
        platform::FakeDesktopSettings settings;
        const QString schema = QString::fromLatin1(GnomeDockDomain::schema);
        settings.schemas << schema;
        using F = platform::FakeDesktopSettings;
        // The fake keeps each value as text, so 0.25 is a string here and a number once it is
        // saved in the suite.
        settings.values = {{F::slot(schema, "dock-fixed"), "false"},
                           {F::slot(schema, "autohide"), "true"},
                           {F::slot(schema, "intellihide"), "true"},
                           {F::slot(schema, "show-delay"), "0.25"}};
        GnomeDockDomain dock(settings);
        QVERIFY(!dock.isHidden());
        DockHider::Environment e;
        e.suite = &Preferences::domain(QString::fromLatin1(DockHider::suiteName));
        e.dock = &dock;
        e.isRunning = [](const QString &) { return true; };
        DockHider::want(true, ring, e);
        QVERIFY(dock.isHidden());
        // Hiding turns `intellihide` off although it was on, so its old value has to be saved like
        // the others.
        QCOMPARE(settings.values.value(F::slot(schema, "intellihide")), QStringLiteral("false"));
        QCOMPARE(settings.values.value(F::slot(schema, "show-delay")), QStringLiteral("1000.0"));
        QCOMPARE(e.suite->storedObject("original.show-delay"), QVariant(0.25));
        QCOMPARE(e.suite->storedObject("original.intellihide"), QVariant(true));
        DockHider::want(false, ring, e);
        QCOMPARE(settings.values.value(F::slot(schema, "intellihide")), QStringLiteral("true"));
        QCOMPARE(settings.values.value(F::slot(schema, "show-delay")), QStringLiteral("0.25"));
        QCOMPARE(settings.values.value(F::slot(schema, "dock-fixed")), QStringLiteral("false"));
        // A key the dock could not report is returned to its default, not written with a guess.
        settings.values.remove(F::slot(schema, "show-delay"));
        settings.defaults.insert(F::slot(schema, "show-delay"), "0.25");
        DockHider::want(true, ring, e);
        DockHider::want(false, ring, e);
        // The value alone proves little, since the default is the same 0.25 as before; the log
        // shows that it came from a reset.
        QVERIFY(settings.log.contains("reset " + F::slot(schema, "show-delay")));
        QCOMPARE(settings.values.value(F::slot(schema, "show-delay")), QStringLiteral("0.25"));
    }
};

ONDREL_TEST(DockHiderTest)
#include "tst_dockhider.moc"
