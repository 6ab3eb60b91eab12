/*
 * Checks how hot key preferences become routes between desktops and how DesktopSwitcher carries
 * those routes out over time. The table slots for hot keys and routes feed hand-built preference
 * maps to Desktops::hotkey() and Desktops::route() and compare plain values. The switcher slots
 * register fakes through ScopedService and let Clock stand in for time: the switcher queues its
 * timers there, and nothing queued runs until advance() is called. Each fake is declared before
 * its guard, and the clock before the switcher, so that on leaving a slot the borrowers go first.
 */
#include "system/desktopswitcher.h"

#include "platform/fake/fakekeyboardstate.h"
#include "platform/fake/fakedesktopserver.h"
#include "platform/fake/fakewindowserver.h"
#include "platform/fake/fakeworkspace.h"
#include "platform/preferences.h"
#include "platform/registry.h"

#include "temphome.h"
#include "testrunner.h"

#include <QTest>

using Desktops::HotKey;
using Desktops::Route;
using platform::ScopedService;

Q_DECLARE_METATYPE(Route)
Q_DECLARE_METATYPE(std::optional<Route>)
Q_DECLARE_METATYPE(std::optional<HotKey>)

namespace {

// Builds one hot key entry. An invalid `enabled` or an empty parameter list leaves its key out
// altogether, so entry(false, {}) is an entry that is switched off but names no key of its own.
QVariantMap entry(QVariant enabled, QVariantList parameters)
{
    QVariantMap e;
    if (enabled.isValid())
        e.insert(QStringLiteral("enabled"), enabled);
    if (!parameters.isEmpty())
        e.insert(QStringLiteral("value"), QVariantMap{{QStringLiteral("parameters"), parameters}});
    return e;
}

// Three parameters, with the key code second and the flags third; some rows of the parser test
// break this shape on purpose.
QVariantList keyOf(qint64 keyCode, qint64 flags)
{
    return {qint64(65535), keyCode, flags};
}

// The switcher's clock and timers, run by the test.
struct Clock {
    qint64 now = 0;
    QList<std::pair<qint64, std::function<void()>>> timers; // due time, action
    // Both functions hold a pointer to this Clock, so it must stay where it is and outlive the
    // switcher that uses them. Due times count from `now` at the moment of the call.
    DesktopSwitcher::Services services()
    {
        return {[this] { return now; }, [this](int ms, std::function<void()> then) { timers.push_back({now + ms, std::move(then)}); }};
    }
    // Moves time forward to `until`, running what falls due on the way, in order; `after` sees the time of
    // each one that ran.
    void advance(qint64 until, const std::function<void(qint64)> &after = {})
    {
        for (;;) {
            qsizetype next = -1;
            // Strictly earlier wins, so of two timers due at the same time the one queued first
            // runs first.
            for (qsizetype i = 0; i < timers.size(); ++i)
                if (timers[i].first <= until && (next < 0 || timers[i].first < timers[next].first))
                    next = i;
            if (next < 0)
                break;
            // Taken out of the list before it runs, because the action may queue more timers and
            // so move the list's elements.
            auto [due, then] = timers.takeAt(next);
            // Set before the action, so that a timer it queues counts from its own due time: one
            // due at 50 that asks for 20 ms more lands at 70, even when advance() was called with
            // 3000.
            now = due;
            then();
            if (after)
                after(now);
        }
        now = until;
    }
};

} // namespace

class DesktopSwitchingTest final : public QObject {
    Q_OBJECT

private slots:
    void hotkeyParsing_data()
    {
        QTest::addColumn<QVariantMap>("hotkeys");
        QTest::addColumn<int>("id");
        QTest::addColumn<bool>("withStandard");
        QTest::addColumn<std::optional<HotKey>>("expected");
        const auto standardRight = HotKey{true, 124, 0x840000};
        QTest::newRow("missing move entry: the arrow, on") << QVariantMap() << 81 << true << std::optional(standardRight);
        QTest::newRow("missing jump entry: none") << QVariantMap() << 120 << false << std::optional<HotKey>();
        QTest::newRow("entry with key and flags")
            << QVariantMap{{"120", entry(true, keyOf(20, 0x40000))}} << 120 << false << std::optional(HotKey{true, 20, 0x40000});
        // A number counts as a switch, here 0 for off; the key is still read and returned.
        QTest::newRow("enabled as a number") << QVariantMap{{"120", entry(qint64(0), keyOf(20, 0x40000))}} << 120 << false
                                             << std::optional(HotKey{false, 20, 0x40000});
        QTest::newRow("key 65535 means no key") << QVariantMap{{"120", entry(true, keyOf(65535, 0))}} << 120 << false
                                               << std::optional<HotKey>();
        QTest::newRow("no key falls back to the standard") << QVariantMap{{"81", entry(true, keyOf(65535, 0))}} << 81 << true
                                                          << std::optional(standardRight);
        // Only the switch falls back to the standard, which is on; the entry's own key 30 with
        // flags 5 is kept.
        QTest::newRow("enabled text is not a number: standard decides")
            << QVariantMap{{"81", entry(QStringLiteral("yes"), keyOf(30, 5))}} << 81 << true << std::optional(HotKey{true, 30, 5});
        // The opposite case: the switch comes from the entry, the key from the standard.
        QTest::newRow("disabled move keeps its key") << QVariantMap{{"79", entry(false, {})}} << 79 << true
                                                     << std::optional(HotKey{false, 123, 0x840000});
        QTest::newRow("two parameters are no key") << QVariantMap{{"120", entry(true, {qint64(1), qint64(20)})}} << 120
                                                   << false << std::optional<HotKey>();
        QTest::newRow("a parameter that is text spoils them")
            << QVariantMap{{"120", entry(true, {qint64(1), QStringLiteral("20"), qint64(0)})}} << 120 << false
            << std::optional<HotKey>();
        QTest::newRow("key code past 16 bits cannot be posted")
            << QVariantMap{{"120", entry(true, keyOf(70000, 0))}} << 120 << false << std::optional<HotKey>();
        QTest::newRow("negative flags cannot be posted") << QVariantMap{{"81", entry(true, keyOf(30, -1))}} << 81 << true
                                                         << std::optional(standardRight);
    }
    void hotkeyParsing()
    {
        QFETCH(QVariantMap, hotkeys);
        QFETCH(int, id);
        QFETCH(bool, withStandard);
        QFETCH(std::optional<HotKey>, expected);
        // In these rows only the two moves have a standard key: 123 for id 79 and 124 for 81. The
        // jumps get none, so an unusable entry for them gives no hot key.
        const std::optional<std::pair<int, quint64>> standard =
            withStandard ? std::optional(id == 79 ? std::pair(123, quint64(0x840000)) : std::pair(124, quint64(0x840000)))
                         : std::nullopt;
        QCOMPARE(Desktops::hotkey(id, hotkeys, standard), expected);
    }

    void hotkeysReadFromThePreferencesFolder()
    {
        TempHome home;
        QCOMPARE(Desktops::hotkeys(), QVariantMap());
        QVERIFY(!Desktops::hasDirectShortcuts(Desktops::hotkeys()));
        auto &domain = platform::Preferences::domain(QStringLiteral("com.apple.symbolichotkeys"));
        domain.set(QStringLiteral("AppleSymbolicHotKeys"), QVariantMap{{"120", entry(true, keyOf(20, 0x40000))}});
        QVERIFY(Desktops::hasDirectShortcuts(Desktops::hotkeys()));
        // Any value that is not a map spoils the whole map.
        domain.set(QStringLiteral("AppleSymbolicHotKeys"), QVariantMap{{"120", entry(true, keyOf(20, 0))}, {"81", 3}});
        QCOMPARE(Desktops::hotkeys(), QVariantMap());
        QVERIFY(Desktops::hasDirectShortcuts()); // on X11 every Desktop is one request away
    }

    // `from` and `to` are indexes starting at 0, while `number` is the Desktop's number starting
    // at 1, so Desktop 3 has index 2. A missing number marks a space that is not a numbered
    // Desktop.
    void routes_data()
    {
        QTest::addColumn<QVariantMap>("hotkeys");
        QTest::addColumn<int>("from");
        QTest::addColumn<int>("to");
        QTest::addColumn<std::optional<int>>("number");
        QTest::addColumn<std::optional<Route>>("expected");
        const QVariantMap jump3{{"120", entry(true, keyOf(20, 0x40000))}};
        QTest::newRow("Desktop 3 with its jump shortcut") << jump3 << 0 << 2 << std::optional(3)
                                                         << std::optional(Route::shortcut(20, 0x40000));
        // The jump wins over the distance, so it is taken even from 2 to 2; the last row shows
        // that without a jump the same case gives no route.
        QTest::newRow("jump even when Desktop 3 is shown") << jump3 << 2 << 2 << std::optional(3)
                                                           << std::optional(Route::shortcut(20, 0x40000));
        QTest::newRow("jump shortcut without a key: steps")
            << QVariantMap{{"120", entry(true, keyOf(65535, 0))}} << 0 << 2 << std::optional(3)
            << std::optional(Route::steps(true, 2, 124, 0x840000));
        QTest::newRow("jump shortcut off: steps") << QVariantMap{{"120", entry(false, keyOf(20, 0x40000))}} << 0 << 2
                                                  << std::optional(3) << std::optional(Route::steps(true, 2, 124, 0x840000));
        QTest::newRow("no entry for 81: the right arrow") << QVariantMap() << 1 << 2 << std::optional(3)
                                                         << std::optional(Route::steps(true, 1, 124, 0x840000));
        QTest::newRow("two to the left") << QVariantMap() << 3 << 1 << std::optional(2)
                                         << std::optional(Route::steps(false, 2, 123, 0x840000));
        // A switched-off move leaves no other way to the left, so there is no route at all.
        QTest::newRow("moving left turned off: nothing") << QVariantMap{{"79", entry(false, {})}} << 3 << 1
                                                         << std::optional(2) << std::optional<Route>();
        QTest::newRow("own keys of the move") << QVariantMap{{"81", entry(true, keyOf(124, 0x100000))}} << 0 << 1
                                              << std::optional(2) << std::optional(Route::steps(true, 1, 124, 0x100000));
        QTest::newRow("full-screen space: always steps") << jump3 << 0 << 2 << std::optional<int>()
                                                         << std::optional(Route::steps(true, 2, 124, 0x840000));
        // Desktop 3 uses id 120, so counting on, id 134 would belong to Desktop 17. The entry is
        // there and on, yet the route is 16 single steps.
        QTest::newRow("Desktop 17 has no jump") << QVariantMap{{"134", entry(true, keyOf(20, 0))}} << 0 << 16
                                                << std::optional(17) << std::optional(Route::steps(true, 16, 124, 0x840000));
        QTest::newRow("already there, no jump: nothing") << QVariantMap() << 1 << 1 << std::optional(2)
                                                         << std::optional<Route>();
    }
    void routes()
    {
        QFETCH(QVariantMap, hotkeys);
        QFETCH(int, from);
        QFETCH(int, to);
        QFETCH(std::optional<int>, number);
        QFETCH(std::optional<Route>, expected);
        QCOMPARE(Desktops::route(from, to, number, hotkeys), expected);
    }

    void routeDescriptions()
    {
        // The flags are written in decimal: 262144 is 0x40000, and 8650752 below is 0x840000.
        QCOMPARE(Desktops::describe(Route::shortcut(20, 262144)), QStringLiteral("shortcut(keyCode: 20, flags: 262144)"));
        QCOMPARE(Desktops::describe(Route::steps(true, 2, 124, 8650752)),
                 QStringLiteral("steps(right: true, count: 2, keyCode: 124, flags: 8650752)"));
    }

    void waitLoop_data()
    {
        QTest::addColumn<int>("releasedAtMs"); // when the modifiers go up after the pick; -1: never
        QTest::addColumn<int>("requestedAtMs");
        QTest::newRow("nothing held: after the first 50 ms") << 0 << 50;
        // 410 is 50 + 18 * 20 and 1510 is 50 + 73 * 20: both lie on a 20 ms rhythm that starts
        // after the first 50 ms, so a change to either interval would move these numbers.
        QTest::newRow("Option released at 0.4 s: within one poll") << 400 << 410;
        QTest::newRow("held past 1.5 s: the first poll after the deadline") << -1 << 1510;
    }
    void waitLoop()
    {
        QFETCH(int, releasedAtMs);
        QFETCH(int, requestedAtMs);
        platform::FakeWindowServer server;
        platform::FakeDesktopServer desktops;
        platform::FakeKeyboardState keyboard;
        platform::FakeWorkspace workspace;
        ScopedService<platform::WindowServer> s1(server);
        ScopedService<platform::DesktopServer> s2(desktops);
        ScopedService<platform::KeyboardState> s3(keyboard);
        ScopedService<platform::Workspace> s4(workspace);
        desktops.desktopCount = 4;
        desktops.currentDesktop = 0;
        keyboard.held = releasedAtMs == 0 ? platform::ModifierFlags() : platform::ModifierFlags(platform::Modifier::option);

        Clock clock;
        // Queued ahead of go(), so the release would run before a poll due at the same time.
        if (releasedAtMs > 0)
            clock.timers.push_back({releasedAtMs, [&] { keyboard.held = platform::ModifierFlags(); }});
        DesktopSwitcher switcher(clock.services());
        Desktops::Tile tile;
        tile.id = Desktops::spaceId(2);
        tile.index = 2;
        switcher.go(tile, std::optional<QString>());
        QCOMPARE(desktops.currentDesktop, std::optional(0)); // go() returns before anything is asked
        std::optional<qint64> requestedAt;
        // The callback runs after each timer, so the first one that finds desktop 2 shown gives
        // the time of the request. 3000 ms leaves room beyond the 1510 ms of the slowest row.
        clock.advance(3000, [&](qint64 now) {
            if (!requestedAt && desktops.currentDesktop == 2)
                requestedAt = now;
        });
        QVERIFY(requestedAt);
        QCOMPARE(*requestedAt, qint64(requestedAtMs));
        QCOMPARE(desktops.requests, QList<int>{2});
        QVERIFY(clock.timers.isEmpty());
    }

    void goesNowhereItCannotOrNeedNot()
    {
        platform::FakeWindowServer server;
        platform::FakeDesktopServer desktops;
        platform::FakeWorkspace workspace;
        ScopedService<platform::WindowServer> s1(server);
        ScopedService<platform::DesktopServer> s2(desktops);
        ScopedService<platform::Workspace> s4(workspace);
        desktops.desktopCount = 3;
        desktops.currentDesktop = 1;
        Clock clock;
        DesktopSwitcher switcher(clock.services());
        // Id and index are given separately so that they can disagree, as they do for a tile whose
        // space no longer exists.
        const auto tile = [](qint64 id, qint64 index) {
            Desktops::Tile t;
            t.id = id;
            t.index = index;
            return t;
        };
        switcher.go(tile(Desktops::spaceId(1), 1), std::optional<QString>()); // shown already
        // Three desktops have indexes 0 to 2, so neither id 99 nor index 7 leads anywhere.
        switcher.go(tile(99, 7), std::optional<QString>());                   // gone, and its index too
        QVERIFY(clock.timers.isEmpty());
        // A tile whose space went away still goes by its index.
        switcher.go(tile(99, 2), std::optional<QString>());
        clock.advance(1000);
        QCOMPARE(desktops.currentDesktop, std::optional(2));
        // No window manager to ask: the absent path (a beep), nothing sent.
        server.reachable = false;
        switcher.go(tile(Desktops::spaceId(0), 0), std::optional<QString>());
        QVERIFY(clock.timers.isEmpty());
        // Exactly one beep, from the last call: the two calls above that went nowhere were silent.
        QCOMPARE(workspace.calls, QStringList{"beep"});
        QCOMPARE(desktops.currentDesktop, std::optional(2));
    }

    void stepsAreTimedNotSlept()
    {
        platform::FakeDesktopServer desktops;
        ScopedService<platform::DesktopServer> guard(desktops);
        desktops.desktopCount = 6;
        desktops.currentDesktop = 4;
        Clock clock;
        DesktopSwitcher switcher(clock.services());
        // From desktop 4 the three steps left pass 3 and 2 and end at 1: one request now, two on
        // timers at 30 and 60 ms.
        switcher.press(Route::steps(false, 3, 123, 0x840000), 1);
        // The first step at once, the others 30 ms apart on timers: press() has returned already.
        QCOMPARE(desktops.requests, QList<int>{3});
        QList<qint64> due;
        for (const auto &timer : clock.timers)
            due << timer.first;
        QCOMPARE(due, (QList<qint64>{30, 60}));
        clock.advance(1000);
        QCOMPARE(desktops.requests, (QList<int>{3, 2, 1}));
        QCOMPARE(desktops.currentDesktop, std::optional(1));

        desktops.requests.clear();
        // A shortcut asks for the target itself in one request, with no desktops in between.
        switcher.press(Route::shortcut(20, 0), 5);
        QCOMPARE(desktops.requests, QList<int>{5});
        // With a count of 0 nothing is requested, so the list still holds just the 5 from the
        // shortcut.
        switcher.press(Route::steps(true, 0, 124, 0), 5);
        QCOMPARE(desktops.requests, QList<int>{5});
    }
};

ONDREL_TEST(DesktopSwitchingTest)
#include "tst_desktopswitching.moc"
