// The ring process's start-up order, its reactions to settings, the bridge and the windows copy, the
// ondrel://ring address and the end of the process, with recording fakes.
#include "app/appdelegate.h"

#include "app/bridge.h"
#include "app/controllerservices.h"
#include "app/statusmenu.h"
#include "app/windowslauncher.h"
#include "platform/fake/fakeprocessbus.h"
#include "ring/settings.h"
#include "controllerfixture.h"
#include "testrunner.h"
#include "triggerfixture.h"
#include "triggers/shortcutnotifications.h"
#include "triggers/shortcutrecorder.h"

#include <QAction>
#include <QMenu>
#include <QTest>

namespace {

struct DelegateFixture : TriggerFixture {
    ControllerFixture rings; // the ring: six apps on one screen, fake panel services
    platform::FakeProcessBus bus;
    platform::ScopedService<platform::ProcessBus> busInstalled{bus};
    QStringList steps;
    QList<QStringList> started;
    QStringList tried; // drop actions run: "action file…"
    QList<std::pair<bool, QString>> dock;
    int quits = 0;

    DelegateFixture() { set("onboardingDone", true); }

    AppDelegate::Environment environment()
    {
        const TriggerInstaller::Environment t = TriggerFixture::environment();
        AppDelegate::Environment env;
        auto step = [this](const char *name) { return [this, name] { steps << QString::fromLatin1(name); }; };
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
        env.timers = t.timers;
        env.after = [this](std::chrono::milliseconds, std::function<void()> action) { later << action; };
        env.makeWindowsCopy = [this](const QStringList &arguments) {
            started << arguments;
            // A copy that ends at once: these tests look at what was asked, not at the copy.
            return std::make_unique<platform::ChildProcess>(QStringLiteral("true"), QStringList());
        };
        env.activateProcess = [](qint64) {};
        env.runDropAction = [this](const QString &action, const QList<QUrl> &files) {
            QStringList names{action};
            for (const QUrl &file : files)
                names << file.fileName();
            tried << names.join(' ');
            return action == QLatin1String("zip");
        };
        env.quit = [this] { ++quits; };
        return env;
    }
    void runLater()
    {
        const auto due = std::exchange(later, {});
        for (const auto &action : due)
            action();
    }

    // The ring, made at the first call (`adjust` changes its inputs then).
    RingController &controller(const std::function<void(RingControllerInputs &)> &adjust = {})
    {
        return rings.controller ? *rings.controller : rings.make(adjust);
    }
    RingMode mode() { return controller().state().mode; }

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
        AppDelegate delegate(f.controller(), f.environment());
        delegate.start({"ondrel"});
        QCOMPARE(f.steps, QStringList({"migrate", "defaults", "language", "recent apps", "thumbnails",
                                       "tray", "display p3", "dock", "website icons", "termination"}));
        QVERIFY(f.hotKeys.isHeld(49, 6144));   // the keyboard trigger before the dock request
        emit f.controller().settingsRequested(); // Ctrl+comma on the ring: Settings at its general page
        QCOMPARE(f.started.value(0), QStringList({"--windows", "settings", "general"}));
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

    // The ring process's controller is made from a complete set of inputs: no closure is left empty (a
    // feature Linux lacks is an explicit entry).
    void ringProcessInputsAreComplete()
    {
        DelegateFixture f;
        const std::unique_ptr<RingController> ring = makeRingController(nullptr);
        QCOMPARE(ring->emptyInputs(), QStringList());
    }

    void noDockRequestWhenTheSettingIsOff()
    {
        DelegateFixture f;
        AppDelegate delegate(f.controller(), f.environment());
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
        AppDelegate delegate(f.controller(), f.environment());
        delegate.openUrls({argument});
        QCOMPARE(f.mode() == RingMode::sticky, opens);
    }

    void showRingWaitsForTheMenuToClose()
    {
        DelegateFixture f;
        AppDelegate delegate(f.controller(), f.environment());
        delegate.start({"ondrel"});
        delegate.statusMenu().menu()->actions()[3]->trigger();
        QCOMPARE(f.mode(), RingMode::hidden);
        f.runLater();
        QCOMPARE(f.mode(), RingMode::sticky);
    }

    void settingsAndRecordingFromTheWindowsCopy()
    {
        DelegateFixture f;
        AppDelegate delegate(f.controller(), f.environment());
        delegate.start({"ondrel"});
        QVERIFY(f.hotKeys.isHeld(49, 6144));

        f.bus.deliver("recordingShortcut", {{"on", true}});
        QVERIFY(!f.hotKeys.isHeld(49, 6144));
        // "on" of another type counts as absent: the recording is over.
        f.bus.deliver("recordingShortcut", {{"on", "yes"}});
        QVERIFY(f.hotKeys.isHeld(49, 6144));

        // The copy ends in the middle of a recording: the trigger comes back.
        f.bus.owners.insert("app.ondrel.Ondrel.windows");
        f.bus.deliver("recordingShortcut", {{"on", true}});
        QVERIFY(!f.hotKeys.isHeld(49, 6144));
        f.bus.setOwned("app.ondrel.Ondrel.windows", false);
        QVERIFY(f.hotKeys.isHeld(49, 6144));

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

    // ⌃Space is taken: the ring runs on the fallback for this run, and both sides name the fallback. The ring
    // process's hints and a recorder show Ctrl+Alt+Space and say why Ctrl+Space is not in force; the windows copy is
    // told over the bridge (tst_windowscopy reads the payload), also when it appears later; the stored
    // choice stays.
    void takenShortcutShowsTheInstalledOneOnBothSides()
    {
        constexpr int space = 49;
        constexpr qint64 control = 4096, option = 2048;
        DelegateFixture f;
        f.store(space, control, QStringLiteral("⌃Space"));
        f.hotKeys.takenElsewhere.insert({space, quint32(control)});
        f.bus.owners.insert("app.ondrel.Ondrel.windows");
        AppDelegate delegate(f.controller(), f.environment());
        ShortcutRecorder ringSide;
        delegate.start({"ondrel"});

        QVERIFY(f.hotKeys.isHeld(space, control | option));
        QCOMPARE(delegate.triggers().registered(), Shortcut::standard());
        QCOMPARE(Shortcut::current().label, QStringLiteral("⌃Space"));
        QCOMPARE(delegate.statusMenu().menu()->actions().value(0)->text(), QStringLiteral("Hold Ctrl+Alt+Space, flick to an app, release"));
        QCOMPARE(ringSide.shortcut(), Shortcut::standard());
        QCOMPARE(ringSide.message(), QStringLiteral("Ctrl+Space is taken by another app."));

        // Over the bridge: the windows copy hears the rejection with the shortcut in force.
        const auto sent = [&f] {
            QVariantMap last;
            for (const auto &[message, payload] : std::as_const(f.bus.posted))
                if (message == QLatin1String("shortcutRejected"))
                    last = payload;
            return last;
        };
        const ShortcutRejection expected{QStringLiteral("⌃Space"), platform::HotKeyRefusal::taken, Shortcut::standard()};
        QCOMPARE(Bridge::rejection(sent()), expected);

        // A windows copy that starts later is told as it appears, and a recorder made later still knows.
        f.bus.posted.clear();
        f.bus.setOwned("app.ondrel.Ondrel.windows", false);
        f.bus.setOwned("app.ondrel.Ondrel.windows", true);
        QCOMPARE(Bridge::rejection(sent()), expected);
        ShortcutRecorder later;
        QCOMPARE(later.shortcut(), Shortcut::standard());
        QCOMPARE(later.message(), QStringLiteral("Ctrl+Space is taken by another app."));
    }

    void ringNewsReachesTheCopyOnlyWhileItRuns()
    {
        DelegateFixture f;
        AppDelegate delegate(f.controller(), f.environment());
        delegate.start({"ondrel"});
        emit f.controller().opened(true);
        QVERIFY(f.bus.posted.isEmpty());
        f.bus.owners.insert("app.ondrel.Ondrel.windows");
        emit f.controller().opened(true);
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
        AppDelegate delegate(f.controller(), f.environment());
        delegate.start({"ondrel"});
        f.bus.deliver("restart", payload);
        QCOMPARE(f.quits, 1);
        QCOMPARE(delegate.restartArguments(), std::optional(arguments));
    }

    void startOptions()
    {
        {
            DelegateFixture f;
            AppDelegate delegate(f.controller(), f.environment());
            delegate.start({"ondrel", "--onboarding"});
            QCOMPARE(f.started, QList<QStringList>{QStringList({"--windows", "welcome", "0"})});
        }
        {
            DelegateFixture f; // a word after --onboarding: the guide's stored step
            AppDelegate delegate(f.controller(), f.environment());
            delegate.start({"ondrel", "--onboarding", "x"});
            QCOMPARE(f.started, QList<QStringList>{QStringList({"--windows", "welcome"})});
        }
        {
            DelegateFixture f; // first run with --settings: the second request is dropped while the copy starts
            f.set("onboardingDone", false);
            AppDelegate delegate(f.controller(), f.environment());
            delegate.start({"ondrel", "--settings", "look"});
            QCOMPARE(f.started, QList<QStringList>{QStringList({"--windows", "welcome"})});
        }
        {
            DelegateFixture f;
            AppDelegate delegate(f.controller(), f.environment());
            delegate.start({"ondrel", "--demo", "--settings", "nope"});
            QCOMPARE(f.started, QList<QStringList>{QStringList({"--windows", "settings", "general"})});
            f.runLater();
            QCOMPARE(f.mode(), RingMode::sticky);
        }
        {
            DelegateFixture f; // "--try-action action path…": a second later, every path goes to the action
            AppDelegate delegate(f.controller(), f.environment());
            delegate.start({"ondrel", "--try-action", "zip", "a.txt", "/tmp/b c.png"});
            QVERIFY(f.tried.isEmpty());
            f.runLater();
            QCOMPARE(f.tried, QStringList{"zip a.txt b c.png"});
        }
        {
            DelegateFixture f; // fewer than two values: ignored
            AppDelegate delegate(f.controller(), f.environment());
            delegate.start({"ondrel", "--try-action", "zip"});
            f.runLater();
            QVERIFY(f.tried.isEmpty());
        }
    }

    // "--try-menu app item": the ring opens, the pointer the ring reads is put on the app's icon for the right
    // click and given back, and the item is chosen in the app's menu while it is up; the menu then closes.
    void tryMenu_data()
    {
        QTest::addColumn<QString>("app");
        QTest::addColumn<QString>("item");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("chosen") << "Mail" << "Quit" << QStringList{"menu", "dismiss", "Quit"};
        QTest::newRow("no such item") << "Mail" << "Nope" << QStringList{"menu", "dismiss"};
        QTest::newRow("a disabled item") << "Mail" << "Hide" << QStringList{"menu", "dismiss"};
        QTest::newRow("no such app") << "Notes" << "Quit" << QStringList{};
    }
    void tryMenu()
    {
        QFETCH(QString, app);
        QFETCH(QString, item);
        QFETCH(QStringList, expected);
        DelegateFixture f;
        QStringList log;
        f.rings.contents.apps[2].name = QStringLiteral("Mail");
        RingController &ring = f.controller([&](RingControllerInputs &in) {
            in.interactions.appMenu = [&log](const RingApp &entry, const std::optional<QList<WindowInfo>> &) {
                MenuItem hide = MenuItem::command(QStringLiteral("Hide"), {});
                hide.enabled = false;
                return MenuModel{hide, MenuItem::separator(), MenuItem::command(QStringLiteral("Quit"), [&log, entry] {
                                     log << QStringLiteral("Quit");
                                 })};
            };
            // The menu's own loop runs while it is up: the start option's timers fire inside it.
            in.interactions.popUpMenu = [&log, &f](const MenuModel &model) {
                if (!model.isEmpty())
                    log << QStringLiteral("menu");
                f.runLater();
            };
        });
        AppDelegate::Environment env = f.environment();
        env.dismissMenu = [&log] { log << "dismiss"; };
        AppDelegate delegate(ring, env);
        delegate.start({"ondrel", "--try-menu", app, item});
        for (int i = 0; i < 5; ++i) {
            f.runLater();
            if (f.rings.tickTimer().active)
                f.rings.tickTimer().fire(); // the ring follows the staged pointer
        }
        QCOMPARE(log, expected);
    }
};

ONDREL_TEST(AppDelegateTest)
#include "tst_appdelegate.moc"
