// The ring process's start-up order, its reactions to settings, the bridge and the windows copy, the
// ondrel://ring address and the end of the process, with recording fakes.
#include "app/appdelegate.h"

#include "app/statusmenu.h"
#include "app/windowslauncher.h"
#include "platform/fake/fakeprocessbus.h"
#include "ring/settings.h"
#include "testrunner.h"
#include "triggerfixture.h"
#include "triggers/shortcutnotifications.h"

#include <QAction>
#include <QMenu>
#include <QTest>

namespace {

struct DelegateFixture : TriggerFixture {
    platform::FakeProcessBus bus;
    platform::ScopedService<platform::ProcessBus> busInstalled{bus};
    QStringList steps;
    QList<QStringList> started;
    QList<std::pair<bool, QString>> dock;
    int quits = 0;

    DelegateFixture() { set("onboardingDone", true); }

    AppDelegate::Environment environment()
    {
        const TriggerInstaller::Environment t = TriggerFixture::environment();
        AppDelegate::Environment env;
        auto step = [this](const char *name) { return [this, name] { steps << QString::fromLatin1(name); }; };
        env.ring.triggerDown = t.down;
        env.ring.triggerUp = t.up;
        env.ring.openSticky = [this] { ring << "sticky"; };
        env.ring.setOnOpenSettings = [this](std::function<void()>) { steps << "ring settings"; };
        env.ring.setOnOpened = [this](std::function<void(bool)> callback) { opened = std::move(callback); };
        env.ring.setOnPicked = [](std::function<void()>) {};
        env.migrate = step("migrate");
        env.registerDefaults = [this] {
            steps << "defaults";
            Settings::registerDefaults();
        };
        env.noteMenuBarLanguage = step("language");
        env.startRecentApps = step("recent apps");
        env.startThumbnails = step("thumbnails");
        env.showTray = [this](StatusMenu &) {
            steps << "tray";
            return false;
        };
        env.startDisplayP3 = step("display p3");
        env.fillMissingIcons = step("website icons");
        env.wantDockHidden = [this](bool hide, const QString &owner) {
            steps << "dock";
            dock.append({hide, owner});
        };
        env.onTermination = [this](std::function<void()> quit) {
            steps << "termination";
            terminate = std::move(quit);
            return std::unique_ptr<QObject>();
        };
        env.isTrusted = t.isTrusted;
        env.every = t.every;
        env.after = [this](std::chrono::milliseconds, std::function<void()> action) { later << action; };
        env.startWindowsCopy = [this](const QStringList &arguments) {
            started << arguments;
            return true;
        };
        env.activateProcess = [](qint64) {};
        env.quit = [this] { ++quits; };
        return env;
    }
    void runLater()
    {
        const auto due = std::exchange(later, {});
        for (const auto &action : due)
            action();
    }

    std::function<void(bool)> opened;
    std::function<void()> terminate;
    QList<std::function<void()>> later;
};

} // namespace

class AppDelegateTest final : public QObject {
    Q_OBJECT

private slots:
    void startUpOrder()
    {
        DelegateFixture f;
        f.set("hideDock", true);
        AppDelegate delegate(f.environment());
        delegate.start({"ondrel"});
        QCOMPARE(f.steps, QStringList({"migrate", "defaults", "language", "recent apps", "thumbnails", "ring settings",
                                       "tray", "display p3", "dock", "website icons", "termination"}));
        QVERIFY(f.hotKeys.isHeld(49, 2048));   // the keyboard trigger before the dock request
        QCOMPARE(delegate.triggers().activeButton(), 2);
        QCOMPARE(f.dock.size(), 1);
        QCOMPARE(f.dock.first(), std::make_pair(true, QStringLiteral("app.ondrel.Ondrel")));

        // The process is asked to end: the loop quits, and ending withdraws the dock wish once.
        f.terminate();
        QCOMPARE(f.quits, 1);
        delegate.terminate();
        delegate.terminate();
        QCOMPARE(f.dock.size(), 2);
        QCOMPARE(f.dock.last().first, false);
    }

    void noDockRequestWhenTheSettingIsOff()
    {
        DelegateFixture f;
        AppDelegate delegate(f.environment());
        delegate.start({"ondrel"});
        delegate.terminate();
        QVERIFY(f.dock.isEmpty());
    }

    void urlsOpenTheRing_data()
    {
        QTest::addColumn<QString>("argument");
        QTest::addColumn<bool>("opens");
        QTest::newRow("ring") << "ondrel://ring" << true;
        QTest::newRow("ring with a slash") << "ondrel://ring/" << true;
        QTest::newRow("another host") << "ondrel://settings" << false;
        QTest::newRow("another scheme") << "https://ring" << false;
        QTest::newRow("not a url") << "ring" << false;
    }
    void urlsOpenTheRing()
    {
        QFETCH(QString, argument);
        QFETCH(bool, opens);
        DelegateFixture f;
        AppDelegate delegate(f.environment());
        delegate.openUrls({argument});
        QCOMPARE(f.ring.contains(QStringLiteral("sticky")), opens);
    }

    void showRingWaitsForTheMenuToClose()
    {
        DelegateFixture f;
        AppDelegate delegate(f.environment());
        delegate.start({"ondrel"});
        delegate.statusMenu().menu()->actions()[3]->trigger();
        QVERIFY(f.ring.isEmpty());
        f.runLater();
        QCOMPARE(f.ring, QStringList{"sticky"});
    }

    void settingsAndRecordingFromTheWindowsCopy()
    {
        DelegateFixture f;
        AppDelegate delegate(f.environment());
        delegate.start({"ondrel"});
        QVERIFY(f.hotKeys.isHeld(49, 2048));

        f.bus.deliver("recordingShortcut", {{"on", true}});
        QVERIFY(!f.hotKeys.isHeld(49, 2048));
        // "on" of another type counts as absent: the recording is over.
        f.bus.deliver("recordingShortcut", {{"on", "yes"}});
        QVERIFY(f.hotKeys.isHeld(49, 2048));

        // The copy ends in the middle of a recording: the trigger comes back.
        f.bus.owners.insert("app.ondrel.Ondrel.windows");
        f.bus.deliver("recordingShortcut", {{"on", true}});
        QVERIFY(!f.hotKeys.isHeld(49, 2048));
        f.bus.setOwned("app.ondrel.Ondrel.windows", false);
        QVERIFY(f.hotKeys.isHeld(49, 2048));

        // A settings change in the copy reaches the triggers.
        f.store(40, 256, QStringLiteral("⌘K"));
        f.bus.deliver("settingsChanged");
        QVERIFY(f.hotKeys.isHeld(40, 256));

        // The in-process recorder works the same way.
        ShortcutNotifications::center().postRecording(true);
        QVERIFY(!f.hotKeys.isHeld(40, 256));
        ShortcutNotifications::center().postRecording(false);
        QVERIFY(f.hotKeys.isHeld(40, 256));
    }

    void ringNewsReachesTheCopyOnlyWhileItRuns()
    {
        DelegateFixture f;
        AppDelegate delegate(f.environment());
        delegate.start({"ondrel"});
        f.opened(true);
        QVERIFY(f.bus.posted.isEmpty());
        f.bus.owners.insert("app.ondrel.Ondrel.windows");
        f.opened(true);
        QCOMPARE(f.bus.posted.size(), 1);
        QCOMPARE(f.bus.posted.first().first, QStringLiteral("ringOpened"));
        QCOMPARE(f.bus.posted.first().second.value("sticky"), QVariant(true));
    }

    void restartTakesOnlyTheSettingsPage_data()
    {
        QTest::addColumn<QVariantMap>("payload");
        QTest::addColumn<QStringList>("arguments");
        QTest::newRow("none") << QVariantMap{} << QStringList{};
        QTest::newRow("settings page") << QVariantMap{{"arguments", QStringList{"--settings", "general"}}}
                                       << QStringList{"--settings", "general"};
        QTest::newRow("anything else") << QVariantMap{{"arguments", QStringList{"--snapshot", "/tmp/x"}}} << QStringList{};
        QTest::newRow("not a page") << QVariantMap{{"arguments", QStringList{"--settings", "../x"}}} << QStringList{};
        QTest::newRow("wrong type") << QVariantMap{{"arguments", "--settings general"}} << QStringList{};
    }
    void restartTakesOnlyTheSettingsPage()
    {
        QFETCH(QVariantMap, payload);
        QFETCH(QStringList, arguments);
        DelegateFixture f;
        AppDelegate delegate(f.environment());
        delegate.start({"ondrel"});
        f.bus.deliver("restart", payload);
        QCOMPARE(f.quits, 1);
        QCOMPARE(delegate.restartArguments(), std::optional(arguments));
    }

    void startOptions()
    {
        {
            DelegateFixture f;
            AppDelegate delegate(f.environment());
            delegate.start({"ondrel", "--onboarding"});
            QCOMPARE(f.started, QList<QStringList>{QStringList({"--windows", "welcome", "0"})});
        }
        {
            DelegateFixture f; // a word after --onboarding: the guide's stored step
            AppDelegate delegate(f.environment());
            delegate.start({"ondrel", "--onboarding", "x"});
            QCOMPARE(f.started, QList<QStringList>{QStringList({"--windows", "welcome"})});
        }
        {
            DelegateFixture f; // first run with --settings: the second request is dropped while the copy starts
            f.set("onboardingDone", false);
            AppDelegate delegate(f.environment());
            delegate.start({"ondrel", "--settings", "look"});
            QCOMPARE(f.started, QList<QStringList>{QStringList({"--windows", "welcome"})});
        }
        {
            DelegateFixture f;
            AppDelegate delegate(f.environment());
            delegate.start({"ondrel", "--demo", "--settings", "nope"});
            QCOMPARE(f.started, QList<QStringList>{QStringList({"--windows", "settings", "general"})});
            f.runLater();
            QCOMPARE(f.ring, QStringList{"sticky"});
        }
    }

    // "--try-menu app item": the ring opens, the pointer the ring reads is put on the app's icon for the right
    // click and given back, and the item is chosen in the menu, which then closes.
    void tryMenu_data()
    {
        QTest::addColumn<QString>("app");
        QTest::addColumn<QString>("item");
        QTest::addColumn<QStringList>("expected");
        const QStringList clicked{"sticky", "pointer 10,20", "right click", "pointer none"};
        QTest::newRow("chosen") << "Mail" << "Quit" << (clicked + QStringList{"Quit", "dismiss"});
        QTest::newRow("no such item") << "Mail" << "Nope" << (clicked + QStringList{"dismiss"});
        QTest::newRow("a disabled item") << "Mail" << "Hide" << (clicked + QStringList{"dismiss"});
        QTest::newRow("no such app") << "Notes" << "Quit" << QStringList{"sticky"};
    }
    void tryMenu()
    {
        QFETCH(QString, app);
        QFETCH(QString, item);
        QFETCH(QStringList, expected);
        DelegateFixture f;
        AppDelegate::Environment env = f.environment();
        std::function<void(const MenuModel &)> watcher;
        env.ring.demoPoint = [](const QString &name) {
            return name == QLatin1String("Mail") ? std::optional(geo::Point{10, 20}) : std::nullopt;
        };
        env.ring.demoSetPointer = [&f](std::optional<geo::Point> p) {
            f.ring << (p ? QStringLiteral("pointer %1,%2").arg(p->x).arg(p->y) : QStringLiteral("pointer none"));
        };
        env.ring.demoWatchNextMenu = [&watcher](std::function<void(const MenuModel &)> seen) { watcher = std::move(seen); };
        env.ring.demoRightClick = [&f, &watcher] {
            f.ring << "right click";
            MenuItem hide = MenuItem::command(QStringLiteral("Hide"), {});
            hide.enabled = false;
            if (watcher)
                watcher({hide, MenuItem::separator(), MenuItem::command(QStringLiteral("Quit"), [&f] { f.ring << "Quit"; })});
        };
        env.dismissMenu = [&f] { f.ring << "dismiss"; };
        AppDelegate delegate(env);
        delegate.start({"ondrel", "--try-menu", app, item});
        for (int i = 0; i < 5; ++i)
            f.runLater();
        QCOMPARE(f.ring, expected);
    }
};

ONDREL_TEST(AppDelegateTest)
#include "tst_appdelegate.moc"
