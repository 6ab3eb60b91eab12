/*
 * Checks WindowSource against an in-memory window server: which windows it lists and in what
 * order, which it counts as visible, where it would place one on another area, and what requests
 * its actions send. A test fills the fake's window list, installs the fake through a ScopedService
 * guard, then calls WindowSource's static functions, which look the server up themselves. Results
 * are judged by return value and by the fake's log of requests. The classification and placement
 * tests need no server, since those functions work on their arguments alone. The guard is declared
 * after the fake, so it is destroyed first.
 */
#include "system/windowsource.h"

#include "platform/fake/fakedesktopserver.h"
#include "platform/fake/fakewindowserver.h"
#include "platform/registry.h"
#include "platform/workspace.h"

#include "testrunner.h"

#include <QTest>

using platform::FakeDesktopServer;
using platform::FakeWindowServer;
using platform::ScopedService;
using platform::WindowServer;
using Kind = WindowServer::Kind;

namespace {

// The defaults describe a window that passes the visible count: 400 x 300, no opacity set, on
// desktop 0, which visibleCounts() makes the current one. A test row then spoils one property at a
// time.
WindowServer::Window window(quint32 id, qint32 pid, const QString &title, Kind kind = Kind::Normal, bool minimized = false)
{
    WindowServer::Window w;
    w.id = id;
    w.pid = pid;
    w.title = title;
    w.kind = kind;
    w.isMinimized = minimized;
    w.desktop = 0;
    w.frame = geo::Rect(100, 100, 400, 300);
    return w;
}

// Folds title and minimized state into one string, so a single list comparison checks membership,
// order and state together.
QStringList titles(const QList<WindowInfo> &list)
{
    QStringList result;
    for (const WindowInfo &w : list)
        result << w.title + (w.isMinimized ? QStringLiteral("(min)") : QString());
    return result;
}

} // namespace

// QTest::addColumn and QFETCH carry these types through the meta-type system, so they must be
// declared before the test class uses them.
Q_DECLARE_METATYPE(std::optional<QString>)
Q_DECLARE_METATYPE(WindowServer::Window)
Q_DECLARE_METATYPE(geo::Rect)
Q_DECLARE_METATYPE(std::optional<geo::Rect>)

class WindowSourceTest final : public QObject {
    Q_OBJECT

private slots:
    // The rows spell out the rule: a standard window or a minimized one is pickable whatever else
    // holds, a dialog also when its app is hidden, and a floating panel or a window without a
    // subrole only when minimized.
    void pickable_data()
    {
        QTest::addColumn<std::optional<QString>>("subrole");
        QTest::addColumn<bool>("minimized");
        QTest::addColumn<bool>("appHidden");
        QTest::addColumn<bool>("pickable");
        const std::optional<QString> none;
        const std::optional<QString> standard = QStringLiteral("AXStandardWindow");
        const std::optional<QString> dialog = QStringLiteral("AXDialog");
        const std::optional<QString> floating = QStringLiteral("AXFloatingWindow");
        QTest::newRow("no role, shown") << none << false << false << false;
        QTest::newRow("no role, minimized") << none << true << false << true;
        QTest::newRow("standard") << standard << false << false << true;
        QTest::newRow("standard of hidden app") << standard << false << true << true;
        QTest::newRow("panel minimized") << floating << true << false << true;
        QTest::newRow("panel shown") << floating << false << false << false;
        QTest::newRow("panel of hidden app") << floating << false << true << false;
        QTest::newRow("dialog of hidden app") << dialog << false << true << true;
        QTest::newRow("dialog of shown app") << dialog << false << false << false;
        QTest::newRow("dialog minimized") << dialog << true << false << true;
    }
    void pickable()
    {
        QFETCH(std::optional<QString>, subrole);
        QFETCH(bool, minimized);
        QFETCH(bool, appHidden);
        QFETCH(bool, pickable);
        QCOMPARE(WindowSource::isPickable(subrole, minimized, appHidden), pickable);
    }

    // Each flag is set alone, with the taskbar flag cleared before the modal one is set, so
    // nothing here fixes which would win if both were set. The flags change the subrole of a
    // window whose kind stays Normal.
    void subroleOfWindowKinds()
    {
        auto w = window(1, 1, "a");
        QCOMPARE(WindowSource::subrole(w), QStringLiteral("AXStandardWindow"));
        w.skipsTaskbar = true;
        QCOMPARE(WindowSource::subrole(w), QStringLiteral("AXFloatingWindow"));
        w.skipsTaskbar = false;
        w.isModal = true;
        QCOMPARE(WindowSource::subrole(w), QStringLiteral("AXDialog"));
        QCOMPARE(WindowSource::subrole(window(1, 1, "d", Kind::Dialog)), QStringLiteral("AXDialog"));
        QCOMPARE(WindowSource::subrole(window(1, 1, "u", Kind::Utility)), QStringLiteral("AXFloatingWindow"));
        QCOMPARE(WindowSource::subrole(window(1, 1, "k", Kind::Dock)), QStringLiteral("AXUnknown"));
    }

    // Minimized windows go behind the shown ones, and within the shown group the server's order is
    // kept: B is second in the server's list but comes last here. Window 3 belongs to process 99
    // and drops out.
    void listsUnminimizedFirstInStackingOrder()
    {
        FakeWindowServer server;
        server.list = {window(1, 10, "A"), window(2, 10, "B", Kind::Normal, true), window(3, 99, "other app"),
                       window(4, 10, "C"), window(5, 10, ""), window(6, 10, "tools", Kind::Utility),
                       window(7, 10, "ask", Kind::Dialog)};
        ScopedService<WindowServer> guard(server);
        const QList<WindowInfo> list = WindowSource::windows(10);
        // The shown utility panel and the dialog of an app that is not hidden are left out; an untitled window
        // lists with an empty title.
        QCOMPARE(titles(list), (QStringList{"A", "C", "", "B(min)"}));
        // Both element and id carry the server's window id. Entry 3 is B with id 2, so the ids
        // travel with their windows through the reordering.
        QCOMPARE(list[0].element, 1u);
        QCOMPARE(list[0].id, std::optional<quint32>(1));
        QCOMPARE(list[3].id, std::optional<quint32>(2));
    }

    // The splash window is left out even though the app counts as hidden, so that state opens the
    // list to dialogs and not to every kind. The dialog leads because it is the one listed window
    // not minimized.
    void allMinimizedAppListsEveryWindowAndItsDialog()
    {
        FakeWindowServer server;
        server.list = {window(1, 10, "main", Kind::Normal, true), window(2, 10, "panel", Kind::Utility, true),
                       window(3, 10, "save?", Kind::Dialog), window(4, 10, "splash", Kind::Splash)};
        ScopedService<WindowServer> guard(server);
        const QList<WindowInfo> list = WindowSource::windows(10);
        // Every normal window minimized is how a hidden app looks: its shown dialog is offered too.
        QCOMPARE(titles(list), (QStringList{"save?", "main(min)", "panel(min)"}));
    }

    void listsForSeveralProcessesKeepEmptyEntries()
    {
        FakeWindowServer server;
        server.list = {window(1, 10, "A"), window(2, 20, "B")};
        ScopedService<WindowServer> guard(server);
        const auto map = WindowSource::windows(QList<qint32>{10, 20, 30});
        QCOMPARE(server.windowReads, 1); // one read of the window list serves every process
        QCOMPARE(map.size(), 3);
        QCOMPARE(titles(map[20]), QStringList{"B"});
        // The contains() check matters: looking up a missing key in a const map also gives an
        // empty list, so isEmpty() alone would not prove that process 30 has an entry.
        QVERIFY(map.contains(30) && map[30].isEmpty());
    }

    // The first four calls run before a guard exists, so they cover the case of no registered
    // server: each answers false or empty.
    void withoutWindowServerNothingIsTrustedOrListed()
    {
        QVERIFY(!WindowSource::isTrusted());
        QVERIFY(WindowSource::windows(10).isEmpty());
        QVERIFY(WindowSource::visibleCounts().isEmpty());
        QVERIFY(!WindowSource::minimize(WindowInfo{"x", false, 1, 1}));
        FakeWindowServer server;
        server.reachable = false;
        ScopedService<WindowServer> guard(server);
        QVERIFY(!WindowSource::isTrusted());
        // Flipped while the same server stays installed, so isTrusted() has to ask again on each
        // call and may not keep its first answer.
        server.reachable = true;
        QVERIFY(WindowSource::isTrusted());
    }

    void visibleCounts_data()
    {
        QTest::addColumn<WindowServer::Window>("w");
        QTest::addColumn<bool>("counted");
        // The size limits are inclusive, 80 wide and 60 high. The failing rows miss one limit by a
        // single point while the other side is a generous 200, so each limit is tested on its own.
        auto sized = [](double w, double h) {
            auto win = window(1, 10, "w");
            win.frame = geo::Rect(0, 0, w, h);
            return win;
        };
        QTest::newRow("80 x 60") << sized(80, 60) << true;
        QTest::newRow("79 wide") << sized(79, 200) << false;
        QTest::newRow("59 high") << sized(200, 59) << false;
        auto w = window(1, 10, "w");
        QTest::newRow("no opacity set") << w << true;
        w.opacity = 0.0;
        QTest::newRow("fully transparent") << w << false;
        w.opacity = 0.5;
        QTest::newRow("half transparent") << w << true;
        QTest::newRow("dialog") << window(1, 10, "w", Kind::Dialog) << true;
        QTest::newRow("dock") << window(1, 10, "w", Kind::Dock) << false;
        QTest::newRow("utility") << window(1, 10, "w", Kind::Utility) << false;
        QTest::newRow("minimized") << window(1, 10, "w", Kind::Normal, true) << false;
        // Built afresh to drop the opacity set above, leaving the desktop as the only difference.
        w = window(1, 10, "w");
        w.desktop = 2;
        QTest::newRow("other desktop") << w << false;
        w.desktop = WindowServer::allDesktops;
        QTest::newRow("every desktop") << w << true;
        // The window is still on every desktop at this point, so only the missing process can
        // exclude it.
        w.pid.reset();
        QTest::newRow("no process") << w << false;
        w = window(1, 10, "w");
        w.frame.reset();
        QTest::newRow("no frame") << w << false;
    }
    void visibleCounts()
    {
        QFETCH(WindowServer::Window, w);
        QFETCH(bool, counted);
        FakeWindowServer server;
        FakeDesktopServer desktops;
        desktops.desktopCount = 4;
        desktops.currentDesktop = 0;
        // A twin with its own id makes the expected count 2, which shows that windows are added up
        // per process. Window 3 of process 20 is counted in every row, so a rejected window does
        // not disturb other processes.
        auto second = w;
        second.id = 2;
        server.list = {w, second, window(3, 20, "other")};
        ScopedService<WindowServer> guard(server);
        ScopedService<platform::DesktopServer> desktopGuard(desktops);
        const auto counts = WindowSource::visibleCounts();
        QCOMPARE(counts.value(10), counted ? 2 : 0);
        // A process with no counted window has no entry at all, unlike windows() for several
        // processes, which keeps empty ones.
        QCOMPARE(counts.contains(10), counted);
        QCOMPARE(counts.value(20), 1);
    }

    void placement_data()
    {
        QTest::addColumn<geo::Rect>("window");
        QTest::addColumn<geo::Rect>("target");
        QTest::addColumn<std::optional<geo::Rect>>("placed");
        const geo::Rect area(1440, 0, 1440, 875);
        // Centring 800 in a height of 875 gives a top of 37.5 and a bottom of 837.5. Rounded
        // outward these become 37 and 838, hence the height of 801. With 876 the top is exactly 38
        // and the size stays.
        QTest::newRow("fits: centred, edges rounded outward")
            << geo::Rect(0, 0, 1000, 800) << area << std::optional(geo::Rect(1660, 37, 1000, 801));
        QTest::newRow("fits on whole points: same size")
            << geo::Rect(0, 0, 1000, 800) << geo::Rect(1440, 0, 1440, 876) << std::optional(geo::Rect(1660, 38, 1000, 800));
        // The limit is the target less 40 in each direction, 20 on each side: 1440 - 40 = 1400 and
        // 875 - 40 = 835, starting at 1440 + 20 = 1460.
        QTest::newRow("too large: shrinks to a 40 point margin")
            << geo::Rect(0, 0, 1600, 1000) << area << std::optional(geo::Rect(1460, 20, 1400, 835));
        QTest::newRow("odd sizes round outward")
            << geo::Rect(0, 0, 101, 101) << geo::Rect(1000, 0, 100, 100) << std::optional(geo::Rect(1020, 20, 60, 60));
        // The window's centre is (1650, 200), within the area, so there is nothing to place.
        QTest::newRow("centre already inside") << geo::Rect(1500, 100, 300, 200) << area << std::optional<geo::Rect>();
        // Taking 40 off a side of 40 leaves no room, so no placement is given.
        QTest::newRow("target 40 wide") << geo::Rect(0, 0, 300, 200) << geo::Rect(1000, 0, 40, 500) << std::optional<geo::Rect>();
        QTest::newRow("target 40 high") << geo::Rect(0, 0, 300, 200) << geo::Rect(1000, 0, 500, 40) << std::optional<geo::Rect>();
        QTest::newRow("window 1 wide") << geo::Rect(0, 0, 1, 200) << area << std::optional<geo::Rect>();
    }
    void placement()
    {
        QFETCH(geo::Rect, window);
        QFETCH(geo::Rect, target);
        QFETCH(std::optional<geo::Rect>, placed);
        QCOMPARE(WindowSource::placement(window, target), placed);
    }

    // The target is 876 high so that the first window centres on whole points and keeps its size;
    // at 875 rounding would make it 801 high and a size would be sent. The second shrinks to 1400
    // x 836.
    void moveSetsSizeOnlyWhenItChanges()
    {
        FakeWindowServer server;
        server.list = {window(1, 10, "fits"), window(2, 10, "big")};
        server.list[0].frame = geo::Rect(0, 0, 1000, 800);
        server.list[1].frame = geo::Rect(0, 0, 1600, 1000);
        ScopedService<WindowServer> guard(server);
        const geo::Rect area(1440, 0, 1440, 876);
        QVERIFY(WindowSource::move(WindowInfo{"fits", false, 1, 1}, area));
        QVERIFY(WindowSource::move(WindowInfo{"big", false, 2, 2}, area));
        QCOMPARE(server.log, (QStringList{"moveResize 1 1660,38", "moveResize 2 1460,20 1400x836"}));
    }

    void moveRestoresMinimizedWindowAndRefusesWhatIsAlreadyThere()
    {
        FakeWindowServer server;
        server.list = {window(1, 10, "here", Kind::Normal, true)};
        server.list[0].frame = geo::Rect(1500, 100, 300, 200);
        ScopedService<WindowServer> guard(server);
        // The centre (1650, 200) is already in the target, so the move reports false although the
        // window was activated.
        QVERIFY(!WindowSource::move(WindowInfo{"here", true, 1, 1}, geo::Rect(1440, 0, 1440, 875)));
        // Restored even so, and not moved.
        QCOMPARE(server.log, QStringList{"activate 1"});
        // The server has no window 9, so the move fails.
        QVERIFY(!WindowSource::move(WindowInfo{"gone", false, 9, 9}, geo::Rect(0, 0, 800, 600)));
    }

    void actsOnTheWindow()
    {
        FakeWindowServer server;
        server.list = {window(1, 10, "A"), window(2, 10, "B")};
        server.list[1].canClose = false;
        server.active = 1;
        ScopedService<WindowServer> guard(server);
        const WindowInfo a{"A", false, 1, 1}, b{"B", false, 2, 2};
        QVERIFY(WindowSource::isFocused(a, 10));
        QVERIFY(!WindowSource::isFocused(b, 10));
        QVERIFY(WindowSource::minimize(b));
        QVERIFY(!WindowSource::close(b)); // no close button
        QVERIFY(WindowSource::close(a));
        QVERIFY(!WindowSource::close(a)); // gone
        platform::RunningApp app;
        app.pid = 10;
        WindowSource::raise(b, app);
        QVERIFY(WindowSource::isFocused(b, 10));
        // The log holds requests, not successes: the refused close of window 2 and the second
        // close of window 1 appear as well.
        QCOMPARE(server.log, (QStringList{"minimize 2", "close 2", "close 1", "close 1", "activate 2"}));
    }

    // The server's list runs front to back, so the first entry of a process is its front window: 1
    // for process 10 and 3 for process 20. Process 30 adds nothing to the log.
    void bringForwardActivatesTheFrontWindow()
    {
        FakeWindowServer server;
        server.list = {window(1, 10, "min", Kind::Normal, true), window(2, 10, "also min", Kind::Normal, true),
                       window(3, 20, "shown"), window(4, 20, "behind")};
        ScopedService<WindowServer> guard(server);
        WindowSource::bringForward(10); // every window minimized: the frontmost is restored
        WindowSource::bringForward(20);
        WindowSource::bringForward(30); // no windows: nothing to bring forward
        QCOMPARE(server.log, (QStringList{"activate 1", "activate 3"}));
        QVERIFY(!server.list[0].isMinimized || server.list[0].id != 1);
    }
};

ONDREL_TEST(WindowSourceTest)
#include "tst_windowsource.moc"
