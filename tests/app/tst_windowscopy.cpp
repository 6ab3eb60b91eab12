// The windows copy's arguments, its bridge handlers and settings debounce, and the launcher on the ring side.
#include "app/about.h"
#include "app/windowscopy.h"
#include "app/windowslauncher.h"

#include "platform/fake/fakeprocessbus.h"
#include "platform/preferences.h"
#include "platform/registry.h"
#include "settingsui/windownotices.h"
#include "temphome.h"
#include "testrunner.h"
#include "triggers/shortcutnotifications.h"

#include <QSignalSpy>
#include <QTest>

namespace {

// Replaces the real windows and writes each call as one line, so tests can check which windows
// were asked for and in what order. It keeps a reference to the log, so the log must outlive the
// WindowsCopy that owns this object.
class RecordingWindows final : public SettingsWindows {
public:
    explicit RecordingWindows(QStringList &log) : m_log(log) {}
    void showSettings(SettingsTab page) override { m_log << "settings " + toRaw(page); }
    void showWelcome(std::optional<qint64> step) override
    {
        // A missing step is logged without a number, which keeps "use the stored step" distinct
        // from any given step.
        m_log << (step ? "welcome " + QString::number(*step) : QStringLiteral("welcome"));
    }
    void closeSettings() override { m_log << "close"; }

private:
    QStringList &m_log;
};

using Request = WindowsCopy::Request;

} // namespace

// Needed so that a Request can be a column of the data table below.
Q_DECLARE_METATYPE(WindowsCopy::Request)

class WindowsCopyTest final : public QObject {
    Q_OBJECT

private slots:
    // Each list starts with the program's name, as a real command line does. Words that cannot be
    // read are dropped rather than refused: "two" leaves the step empty, "colours" leaves the page
    // empty, and the unknown "hello" still asks for settings.
    void arguments_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<Request>("request");
        using W = Request::What;
        QTest::newRow("nothing to show") << QStringList{"ondrel", "--windows"} << Request{};
        QTest::newRow("welcome, stored step") << QStringList{"ondrel", "--windows", "welcome"} << Request{W::welcome, {}, {}};
        QTest::newRow("welcome step 2") << QStringList{"ondrel", "--windows", "welcome", "2"} << Request{W::welcome, {}, 2};
        QTest::newRow("welcome, no number") << QStringList{"ondrel", "--windows", "welcome", "two"}
                                            << Request{W::welcome, {}, {}};
        QTest::newRow("settings look") << QStringList{"ondrel", "--windows", "settings", "look"}
                                       << Request{W::settings, SettingsTab::look, {}};
        QTest::newRow("not a page") << QStringList{"ondrel", "--windows", "settings", "colours"} << Request{W::settings, {}, {}};
        QTest::newRow("another word") << QStringList{"ondrel", "--windows", "hello"} << Request{W::settings, {}, {}};
        QTest::newRow("about") << QStringList{"ondrel", "--windows", "about"} << Request{W::about, {}, {}};
    }
    void arguments()
    {
        QFETCH(QStringList, args);
        QFETCH(Request, request);
        QCOMPARE(WindowsCopy::parse(args), request);
    }

    // Sends messages over a fake bus and checks what the copy does with them, then checks one
    // message going the other way.
    void answersTheRingProcess()
    {
        TempHome home;
        platform::FakeProcessBus bus;
        // Puts the fake in place as the process bus for this scope. It is declared after the bus
        // and before the copy, so the copy is destroyed while the bus is still installed.
        platform::ScopedService<platform::ProcessBus> installed(bus);
        QStringList log;
        WindowsCopy copy(std::make_unique<RecordingWindows>(log));
        WindowsCopy::listenBeforeClaiming();
        QVERIFY(copy.start({"ondrel", "--windows", "settings", "apps"}));
        QCOMPARE(log, QStringList{"settings apps"});

        // A page name that is not known opens the general page, as the log below shows.
        bus.deliver("showSettings", {{"arg", "colours"}});
        bus.deliver("showWelcome", {});
        // The step travels as text and is turned into a number on arrival.
        bus.deliver("showWelcome", {{"arg", "3"}});
        // These arguments come without the program's name, unlike those given to start.
        copy.handOver({"--windows", "settings", "look"}); // a second start of the windows copy
        QCOMPARE(log, QStringList({"settings apps", "settings general", "welcome", "welcome 3", "settings look"}));

        QSignalSpy rejected(&ShortcutNotifications::center(), &ShortcutNotifications::rejected);
        // The shortest form: without a reason it counts as taken, and without the installed fields
        // there is no replacement.
        bus.deliver("shortcutRejected", {{"label", "⌘K"}});
        // Code 49 with modifiers 6144 (4096 + 2048) and this label make up the standard shortcut,
        // which is what the second rejection must contain.
        bus.deliver("shortcutRejected", {{"label", "F19"}, {"reason", "noSuchKey"}, {"installedKeyCode", qint64(49)},
                                         {"installedModifiers", qint64(6144)}, {"installedLabel", "⌃⌥Space"}});
        // Each field is unusable: a number as label, an unknown reason and a key code sent as
        // text. The message is still passed on, with default values in place of the bad ones.
        bus.deliver("shortcutRejected", {{"label", 7}, {"reason", "gone"}, {"installedKeyCode", "49"}});
        QCOMPARE(rejected.size(), 3);
        const auto rejection = [&rejected](int i) { return rejected.at(i).first().value<ShortcutRejection>(); };
        QCOMPARE(rejection(0), (ShortcutRejection{"⌘K", platform::HotKeyRefusal::taken, std::nullopt}));
        QCOMPARE(rejection(1), (ShortcutRejection{"F19", platform::HotKeyRefusal::noSuchKey, Shortcut::standard()}));
        QCOMPARE(rejection(2), (ShortcutRejection{}));

        QSignalSpy opened(&WindowNotices::center(), &WindowNotices::ringOpened);
        QSignalSpy picked(&WindowNotices::center(), &WindowNotices::ringPicked);
        bus.deliver("ringOpened", {{"sticky", "true"}}); // text is no Bool
        bus.deliver("ringOpened", {{"sticky", true}});
        bus.deliver("ringPicked", {});
        QCOMPARE(opened.size(), 2);
        // The message with the wrong type is not dropped. It arrives as not sticky.
        QCOMPARE(opened.at(0).first().value<QVariant>().toBool(), false);
        QCOMPARE(opened.at(1).first().value<QVariant>().toBool(), true);
        QCOMPARE(picked.size(), 1);

        // The outgoing direction: a notice posted inside this process has to leave as a bus
        // message.
        ShortcutNotifications::center().postRecording(true);
        QCOMPARE(bus.posted.last(), std::make_pair(QStringLiteral("recordingShortcut"), QVariantMap{{"on", true}}));
    }

    void settingsChangesAreSentOnceAfterABurst()
    {
        TempHome home;
        platform::FakeProcessBus bus;
        platform::ScopedService<platform::ProcessBus> installed(bus);
        QStringList log;
        WindowsCopy copy(std::make_unique<RecordingWindows>(log));
        QVERIFY(copy.start({"ondrel", "--windows", "about"}));
        // Ten writes in a row without returning to the event loop, so no timer can fire between
        // them and nothing may have been posted yet.
        for (int i = 0; i < 10; ++i)
            platform::Preferences::standard().set(QStringLiteral("ringIconSize"), i);
        QVERIFY(bus.posted.isEmpty());
        // Runs the event loop until the delayed message goes out. One message stands for all ten
        // changes.
        QTRY_COMPARE(bus.posted.size(), 1);
        QCOMPARE(bus.posted.first().first, QStringLiteral("settingsChanged"));
        QVERIFY(!copy.isSettingsChangePending());
    }

    void quitsWhenAskedForNothing()
    {
        TempHome home;
        platform::FakeProcessBus bus;
        platform::ScopedService<platform::ProcessBus> installed(bus);
        QStringList log;
        WindowsCopy copy(std::make_unique<RecordingWindows>(log));
        // False tells the caller that there is nothing to show, and the empty log confirms that no
        // window was asked for.
        QVERIFY(!copy.start({"ondrel", "--windows"}));
        QVERIFY(log.isEmpty());
    }

    // Follows the launcher through its states: nothing running, a start under way, a copy on the
    // bus, and the copy gone again.
    void launcherStartsOneCopyAndThenMessagesIt()
    {
        platform::FakeProcessBus bus;
        platform::ScopedService<platform::ProcessBus> installed(bus);
        QList<QStringList> started;
        QList<qint64> activated;
        WindowsLauncher launcher({[&](const QStringList &a) {
                                      started << a;
                                      // A real child that lives for a minute, so it does not end
                                      // by itself while the launcher waits for the name to appear
                                      // on the bus.
                                      return std::make_unique<platform::ChildProcess>(QStringLiteral("sleep"), QStringList{"60"});
                                  },
                                  [&](qint64 pid) { activated << pid; }});
        launcher.showSettings(SettingsTab::general);
        launcher.showSettings(SettingsTab::look); // dropped while the first start is under way
        QCOMPARE(started, QList<QStringList>{QStringList({"--windows", "settings", "general"})});
        QVERIFY(launcher.isLaunching());

        // The process id is entered before the name is owned, so it is there for the launcher to
        // look up. It is the id that must be activated later.
        bus.pids.insert("app.ondrel.Ondrel.windows", 4242);
        bus.setOwned("app.ondrel.Ondrel.windows", true);
        // Owning the name ends the launch, not the start of the process. From here requests go
        // over the bus.
        QVERIFY(!launcher.isLaunching());
        launcher.showAbout();
        QCOMPARE(started.size(), 1);
        QCOMPARE(bus.posted.last(), std::make_pair(QStringLiteral("showAbout"), QVariantMap{}));
        // A message alone does not bring the other process to the front, so the launcher also
        // activates it by its id.
        QCOMPARE(activated, QList<qint64>{4242});
        launcher.showWelcome(2);
        // The step is sent as text, the form in which the windows copy reads it.
        QCOMPARE(bus.posted.last(), std::make_pair(QStringLiteral("showWelcome"), QVariantMap{{"arg", "2"}}));

        // The copy ended: the next request starts a new one.
        bus.setOwned("app.ondrel.Ondrel.windows", false);
        launcher.showWelcome(std::nullopt);
        // With no step given, the argument is left out entirely, and the copy then uses its stored
        // step.
        QCOMPARE(started.last(), QStringList({"--windows", "welcome"}));
    }

    // A start that comes to nothing must not block later requests, whether the program cannot be
    // run or ends too early.
    void launcherTriesAgainAfterAFailedStart()
    {
        platform::FakeProcessBus bus;
        platform::ScopedService<platform::ProcessBus> installed(bus);
        int starts = 0;
        WindowsLauncher launcher({[&](const QStringList &) {
                                      ++starts;
                                      return std::make_unique<platform::ChildProcess>(QStringLiteral("/nonexistent/ondrel"), QStringList());
                                  },
                                  [](qint64) {}});
        launcher.showAbout();
        // The failure is noticed through the event loop, so the test has to wait for it. Asking
        // again before that would be dropped as a second request during a launch.
        QTRY_VERIFY(!launcher.isLaunching());
        launcher.showAbout();
        QCOMPARE(starts, 2);
        // A copy that ends before it appears on the bus no longer holds requests back either.
        WindowsLauncher ending({[&](const QStringList &) {
                                    ++starts;
                                    // This program starts properly and exits at once, without ever
                                    // owning the name on the bus.
                                    return std::make_unique<platform::ChildProcess>(QStringLiteral("true"), QStringList());
                                },
                                [](qint64) {}});
        ending.showAbout();
        QVERIFY(ending.isLaunching());
        QTRY_VERIFY(!ending.isLaunching());
    }

    // An empty text and an impossible date, month 13, both leave the version standing alone. A
    // valid day is added in brackets in the form of the given locale.
    void aboutVersionLine_data()
    {
        QTest::addColumn<QString>("built");
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("line");
        QTest::newRow("no build day") << "" << "en_US" << "1.2";
        QTest::newRow("not a date") << "2025-13-40" << "en_US" << "1.2";
        QTest::newRow("english") << "2025-03-02" << "en_US" << "1.2 (Mar 2, 2025)";
        QTest::newRow("german") << "2025-03-02" << "de_DE" << "1.2 (2. März 2025)";
    }
    void aboutVersionLine()
    {
        QFETCH(QString, built);
        QFETCH(QString, locale);
        QFETCH(QString, line);
        // The locale is passed in explicitly, so the result does not depend on the machine's
        // language settings.
        QCOMPARE(About::versionLine(QStringLiteral("1.2"), About::parseBuildDate(built), QLocale(locale)), line);
    }
};

ONDREL_TEST(WindowsCopyTest)
#include "tst_windowscopy.moc"
