// Switching Desktops under openbox: picking Desktop 3 makes it the current desktop; a route of steps walks
// there one desktop at a time.
#include "platform/fake/fakekeyboardstate.h"
#include "platform/registry.h"
#include "platform/x11/x11connection.h"
#include "platform/x11/x11desktopserver.h"
#include "platform/x11/x11keyboardstate.h"
#include "platform/x11/x11windowserver.h"
#include "system/desktops.h"
#include "system/desktopswitcher.h"

#include "testrunner.h"

#include <QTest>

using platform::ScopedService;
namespace x11 = platform::x11;

// QTest runs the private slots in the order they are declared, and they share one real desktop
// state: the first test counts on desktop 0 being shown, which initTestCase() arranges, while the
// second sets its own starting point.
class DesktopSwitchX11Test final : public QObject {
    Q_OBJECT

    std::unique_ptr<ScopedService<platform::WindowServer>> m_server;
    std::unique_ptr<ScopedService<platform::DesktopServer>> m_desktops;
    std::unique_ptr<ScopedService<platform::KeyboardState>> m_keyboard;
    // Stays empty if the server could not report a count, and cleanupTestCase() then leaves the
    // number of desktops as it is.
    std::optional<int> m_countBefore;

    platform::DesktopServer &desktops() { return platform::service<platform::DesktopServer>(); }
    // Asks the window manager for a number of desktops (EWMH _NET_NUMBER_OF_DESKTOPS request).
    void setCount(int count)
    {
        x11::Connection *c = x11::Connection::get();
        c->sendToRoot(c->root(), c->atom(x11::Atom::NET_NUMBER_OF_DESKTOPS), {quint32(count), 0, 0, 0, 0});
        // xcb only queues the request; without the flush it could sit in the buffer while the
        // caller polls for the new count.
        xcb_flush(c->xcb());
    }

private slots:
    void initTestCase()
    {
        x11::Connection *c = x11::Connection::get();
        QVERIFY2(c, "needs the xcb platform and an X display");
        // The window manager is what carries out the requests below, so wait up to 15 seconds for
        // one to announce itself.
        QTRY_VERIFY_WITH_TIMEOUT(c->windowManagerCheck().has_value(), 15000);
        m_server = std::make_unique<ScopedService<platform::WindowServer>>(std::make_unique<platform::X11WindowServer>());
        m_desktops = std::make_unique<ScopedService<platform::DesktopServer>>(std::make_unique<platform::X11DesktopServer>());
        m_keyboard = std::make_unique<ScopedService<platform::KeyboardState>>(std::make_unique<x11::X11KeyboardState>());
        // Must be read before setCount(), or the cleanup would bring back four instead of the
        // number found here.
        m_countBefore = desktops().count();
        // openbox starts with as many desktops as its configuration says; ask for four.
        setCount(4);
        QTRY_COMPARE_WITH_TIMEOUT(desktops().count(), std::optional(4), 10000);
        desktops().show(0);
        QTRY_COMPARE_WITH_TIMEOUT(desktops().current(), std::optional(0), 10000);
    }
    void cleanupTestCase()
    {
        desktops().show(0);
        QTRY_COMPARE_WITH_TIMEOUT(desktops().current(), std::optional(0), 10000);
        if (m_countBefore) {
            setCount(*m_countBefore);
            QTRY_COMPARE_WITH_TIMEOUT(desktops().count(), m_countBefore, 10000);
        }
    }

    void pickingDesktop3ShowsIt()
    {
        QVERIFY(platform::service<platform::KeyboardState>().heldModifiers().has_value());
        const QList<Desktops::Tile> tiles = Desktops::tiles(Desktops::displays(), std::nullopt, {});
        QCOMPARE(tiles.size(), qsizetype(4));
        QCOMPARE(tiles[2].title(), QStringLiteral("Desktop 3"));
        DesktopSwitcher switcher;
        switcher.go(tiles[2], std::optional<QString>());
        QCOMPARE(desktops().current(), std::optional(0)); // nothing before the wait
        // Indexes start at 0, so Desktop 3 is index 2.
        QTRY_COMPARE_WITH_TIMEOUT(desktops().current(), std::optional(2), 5000);
        // The tiles are built afresh, because the list taken earlier still describes the state
        // before the switch.
        QVERIFY(Desktops::tiles(Desktops::displays(), std::nullopt, {})[2].isCurrent);
    }

    void stepsWalkToTheTarget()
    {
        desktops().show(3);
        QTRY_COMPARE_WITH_TIMEOUT(desktops().current(), std::optional(3), 5000);
        // From index 3 to index 0 is three steps to the left; the empty hot key map offers no jump
        // to Desktop 1, so the route falls back to arrow steps.
        const std::optional<Desktops::Route> route = Desktops::route(3, 0, 1, {});
        QCOMPARE(route, std::optional(Desktops::Route::steps(false, 3, Desktops::leftArrowKey, Desktops::arrowFlags)));
        DesktopSwitcher switcher;
        switcher.press(*route, 0);
        QTRY_COMPARE_WITH_TIMEOUT(desktops().current(), std::optional(0), 5000);
    }
};

ONDREL_TEST(DesktopSwitchX11Test)
#include "tst_desktopswitch_x11.moc"
