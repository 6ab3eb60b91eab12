// The app menu of a real client under openbox: its three windows with the tick on the active one, Quit
// closes them all, Force Quit ends the process; and the menu as a person sees it, popped up at the pointer.
#include "platform/linuxworkspace.h"
#include "platform/registry.h"
#include "platform/x11/x11clientwindows.h"
#include "platform/x11/x11connection.h"
#include "platform/x11/x11windowserver.h"
#include "ring/ringapp.h"
#include "ringview/menupresenter.h"
#include "system/dockmenu.h"
#include "system/windowsource.h"

#include "temphome.h"
#include "x11user.h"
#include "testclient.h"
#include "testrunner.h"

#include <QAction>
#include <QMenu>
#include <QScreen>
#include <QTest>
#include <QTimer>

using platform::ScopedService;
namespace x11 = platform::x11;

namespace {

// Turns each item into one line of text, so that a whole menu can be compared at once. An ordinary
// line is a two-character mark, the title and " ▸" for a submenu; a separator is four dashes
// without a mark.
QStringList dump(const MenuModel &menu)
{
    QStringList lines;
    for (const MenuItem &item : menu) {
        if (item.kind == MenuItem::Kind::separator) {
            lines << "────";
            continue;
        }
        // The state is looked at first, so an alternate item that is also on shows the tick. Plain
        // items get two spaces, hence "  Hide" in the expected lines.
        const QString mark = item.state == MenuItem::State::on      ? "✓ "
                             : item.state == MenuItem::State::mixed ? "◆ "
                             : item.isAlternate                     ? "⌥ "
                                                                    : "  ";
        lines << mark + item.title + (item.kind == MenuItem::Kind::submenu ? " ▸" : "");
    }
    return lines;
}

// Gives the first item with this exact title, or null. The pointer leads into the caller's menu,
// so it is good only while that menu lives unchanged.
const MenuItem *find(const MenuModel &menu, const QString &title)
{
    for (const MenuItem &item : menu)
        if (item.title == title)
            return &item;
    return nullptr;
}

} // namespace

class AppMenuX11Test final : public QObject {
    Q_OBJECT

    TempHome m_home;
    // The workspace is built on a reference to the client windows. Members are destroyed in
    // reverse order, so m_workspace has to stay below m_clients.
    std::unique_ptr<ScopedService<platform::WindowServer>> m_server;
    std::unique_ptr<ScopedService<platform::ClientWindows>> m_clients;
    std::unique_ptr<ScopedService<platform::Workspace>> m_workspace;

    // Asks the workspace anew on each call and is empty while no running app has the process id,
    // so it can be polled until a client turns up.
    std::optional<platform::RunningApp> appOf(qint32 pid)
    {
        for (const platform::RunningApp &app : platform::service<platform::Workspace>().runningApplications())
            if (app.pid == pid)
                return app;
        return std::nullopt;
    }
    // Replaces only the lookup of new-item commands, with one that finds none. The menus built
    // here therefore go straight from the windows to the separator.
    DockMenu::Services services()
    {
        DockMenu::Services s;
        s.newCommands = [](qint32) { return QList<AppCommand>{}; };
        return s;
    }

private slots:
    void initTestCase()
    {
        x11::Connection *c = x11::Connection::get();
        QVERIFY2(c, "needs the xcb platform and an X display");
        // Raising a window and seeing it become active takes a window manager, which may start
        // later than the test.
        QTRY_VERIFY_WITH_TIMEOUT(c->windowManagerCheck().has_value(), 15000);
        m_server = std::make_unique<ScopedService<platform::WindowServer>>(std::make_unique<platform::X11WindowServer>());
        auto clients = std::make_unique<platform::X11ClientWindows>();
        // Taken before the pointer is moved away. Moving a unique_ptr leaves the object where it
        // is, so the reference still holds for the workspace below.
        platform::ClientWindows &windows = *clients;
        m_clients = std::make_unique<ScopedService<platform::ClientWindows>>(std::move(clients));
        m_workspace = std::make_unique<ScopedService<platform::Workspace>>(
            std::make_unique<platform::LinuxWorkspace>(windows, QStringList{m_home.filePath("apps")}));
    }

    void windowsWithTheTickOnTheActiveOneAndQuit()
    {
        TestClient client;
        QVERIFY(client.start({"One", "Two", "Three"}));
        // The three windows need not appear at the same time, so wait for the full number before
        // asking for the app.
        QTRY_COMPARE_WITH_TIMEOUT(WindowSource::windows(client.pid()).size(), qsizetype(3), 15000);
        const std::optional<platform::RunningApp> app = appOf(client.pid());
        QVERIFY(app);
        // Serves below as the id of the window to raise and as the value activeWindow() must
        // reach. Each round of that wait raises the window, lets 200 ms pass and takes the last
        // term of the comma expression as its result.
        const quint32 two = client.id("Two");
        // The window manager may still be handing the focus to the windows just mapped: ask until it holds.
        QTRY_VERIFY_WITH_TIMEOUT((WindowSource::raise(WindowInfo{"Two", false, two, two}, *app), QTest::qWait(200),
                                  platform::service<platform::WindowServer>().activeWindow() == two),
                                 15000);

        const MenuModel menu = DockMenu::build(RingApp::fromRunning(*app), std::nullopt, services());
        const QStringList lines = dump(menu);
        // The order of the windows is left open, so their lines are compared as a set; the lines
        // from index 3 on must match in order.
        QCOMPARE(QSet<QString>(lines.cbegin(), lines.cbegin() + 3), (QSet<QString>{"✓ Two", "  One", "  Three"}));
        QCOMPARE(lines.mid(3), (QStringList{"────", "  Hide", "  Quit", "⌥ Force Quit"}));

        // The menu as it shows, at the pointer: holding Alt puts Force Quit in Quit's place, letting go puts
        // Quit back (saved next to the test when ONDREL_SHOTS names a folder, for a look at it).
        MenuPresenter presenter(menu);
        QMenu *popup = presenter.menu();
        X11User user;
        QVERIFY(user.isConnected());
        // Key codes depend on the keyboard in use, so the code is looked up from the key symbol.
        const xcb_keycode_t alt = user.keycode(0xffe9); // Alt_L
        QVERIFY(alt != 0);
        // A missing title gives false just like a hidden one. The samples below tell them apart,
        // as each of the two items must be visible in at least one of them.
        const auto visible = [popup](const QString &title) {
            for (const QAction *a : popup->actions())
                if (a->text() == title)
                    return a->isVisible();
            return false;
        };
        QStringList seen;
        // Has to be set up before exec(), which returns only when the menu is closed. Each step
        // starts the next, so the samples fall about 300, 600 and 900 ms after the event loop
        // starts.
        QTimer::singleShot(300, popup, [&] {
            seen << QStringLiteral("quit %1, force %2").arg(visible("Quit")).arg(visible("Force Quit"));
            user.key(alt, true);
            // The key event travels through the X server, so the menu gets time to react before it
            // is looked at again.
            QTimer::singleShot(300, popup, [&] {
                seen << QStringLiteral("quit %1, force %2").arg(visible("Quit")).arg(visible("Force Quit"));
                const QByteArray folder = qgetenv("ONDREL_SHOTS");
                if (!folder.isEmpty())
                    popup->screen()->grabWindow(0).save(QString::fromLocal8Bit(folder) + "/appmenu-alt.png");
                // Without the release Alt would stay down on the display, and the third sample
                // could not show Quit back in place.
                user.key(alt, false);
                QTimer::singleShot(300, popup, [&] {
                    seen << QStringLiteral("quit %1, force %2").arg(visible("Quit")).arg(visible("Force Quit"));
                    popup->close();
                });
            });
        });
        // The last timer closes the popup without a choice, which is what ends this call. Only
        // then is the list of samples full.
        QVERIFY(!presenter.exec(QPoint(200, 200)).chosen);
        QCOMPARE(seen, (QStringList{"quit 1, force 0", "quit 0, force 1", "quit 1, force 0"}));

        // The comparison of the lines above has shown that Quit is there, so find() does not
        // return null.
        find(menu, "Quit")->action();
        QTRY_COMPARE_WITH_TIMEOUT(WindowSource::windows(client.pid()).size(), qsizetype(0), 10000);
        // The client asked its windows to close and they did; the process itself keeps running.
        QCOMPARE(client.process().state(), QProcess::Running);
    }

    void forceQuitEndsTheProcess()
    {
        TestClient client;
        QVERIFY(client.start({"Stuck"}));
        QTRY_VERIFY_WITH_TIMEOUT(appOf(client.pid()).has_value(), 15000);
        const MenuModel menu = DockMenu::build(RingApp::fromRunning(*appOf(client.pid())), std::nullopt, services());
        const MenuItem *force = find(menu, "Force Quit");
        // The null check comes first, so a missing item fails the test instead of being read.
        QVERIFY(force && force->isAlternate && force->keepsRingOpen);
        force->action();
        QVERIFY(client.process().waitForFinished(5000));
        // QProcess reports a process ended by a signal as a crash; a client that had quit by
        // itself would give NormalExit.
        QCOMPARE(client.process().exitStatus(), QProcess::CrashExit);
    }
};

ONDREL_TEST(AppMenuX11Test)
#include "tst_appmenu_x11.moc"
