// The window service, the window source and the Desktops against a real X server with openbox.
#include "platform/fake/fakeworkspace.h"
#include "platform/registry.h"
#include "platform/x11/x11clientwindows.h"
#include "platform/x11/x11connection.h"
#include "platform/x11/x11desktopserver.h"
#include "platform/x11/x11windowserver.h"
#include "system/desktops.h"
#include "system/windowsource.h"

#include "testclient.h"
#include "testrunner.h"

#include <QDeadlineTimer>
#include <QProcess>
#include <QSignalSpy>
#include <QTest>
#include <QWidget>

using platform::ScopedService;
using platform::WindowServer;
namespace x11 = platform::x11;

namespace {

QStringList titles(const QList<WindowInfo> &list)
{
    QStringList result;
    for (const WindowInfo &w : list)
        result << w.title + (w.isMinimized ? QStringLiteral("(min)") : QString());
    return result;
}

// Does `act` until `holds` is true: waits up to a second after each try, ten tries at most. For the focus,
// which another program on the same display may take between our request and our check.
bool eventually(const std::function<void()> &act, const std::function<bool()> &holds)
{
    for (int attempt = 0; attempt < 10; ++attempt) {
        act();
        QDeadlineTimer deadline(1000);
        while (!deadline.hasExpired()) {
            if (holds())
                return true;
            QTest::qWait(20);
        }
    }
    return false;
}

} // namespace

class WindowsX11Test final : public QObject {
    Q_OBJECT

    std::unique_ptr<ScopedService<WindowServer>> m_server;
    std::unique_ptr<ScopedService<platform::DesktopServer>> m_desktops;
    QProcess m_helper;
    qint32 m_pid = 0;
    QHash<QString, quint32> m_ids; // title → X window id

    QList<WindowInfo> listed() { return WindowSource::windows(m_pid); }
    WindowInfo info(const QString &title)
    {
        for (const WindowInfo &w : listed())
            if (w.title == title)
                return w;
        return {};
    }

private slots:
    void initTestCase()
    {
        x11::Connection *c = x11::Connection::get();
        QVERIFY2(c, "needs the xcb platform and an X display");
        QTRY_VERIFY_WITH_TIMEOUT(c->windowManagerCheck().has_value(), 15000);
        m_server = std::make_unique<ScopedService<WindowServer>>(std::make_unique<platform::X11WindowServer>());
        m_desktops = std::make_unique<ScopedService<platform::DesktopServer>>(std::make_unique<platform::X11DesktopServer>());

        const QStringList titles{"One", "Two", "tool:Palette", "Three"};
        m_helper.start(QStringLiteral(ONDREL_TESTWINDOWS), titles);
        QVERIFY(m_helper.waitForStarted(5000));
        m_pid = qint32(m_helper.processId());
        QByteArray line;
        QTRY_VERIFY_WITH_TIMEOUT((line += m_helper.readAll(), line.contains('\n')), 15000);
        const QList<QByteArray> words = line.trimmed().split(' ');
        QCOMPARE(words.size(), titles.size() + 1);
        QCOMPARE(words[0], QByteArray("ready"));
        for (qsizetype i = 0; i < titles.size(); ++i)
            m_ids.insert(QString(titles[i]).remove("tool:"), words[i + 1].toUInt());
        // Listed once the window manager has taken every window in.
        QTRY_COMPARE_WITH_TIMEOUT(listed().size(), 3, 15000);
    }

    void cleanupTestCase()
    {
        m_helper.closeWriteChannel();
        if (!m_helper.waitForFinished(5000))
            m_helper.kill();
    }

    void listsTheAppsWindowsWithTitlesAndNumbers()
    {
        QVERIFY(WindowSource::isTrusted());
        const QList<WindowInfo> list = listed();
        // The shown utility window is not offered; the three normal ones are, each with its X window id.
        const QStringList names = titles(list);
        QCOMPARE(QSet<QString>(names.begin(), names.end()), (QSet<QString>{"One", "Two", "Three"}));
        for (const WindowInfo &w : list) {
            QCOMPARE(w.element, m_ids.value(w.title));
            QCOMPARE(w.id, std::optional(m_ids.value(w.title)));
        }
        QCOMPARE(WindowSource::visibleCounts().value(m_pid), 3);
    }

    void raiseBringsAWindowToTheFrontAndFocusesIt()
    {
        platform::RunningApp app;
        app.pid = m_pid;
        // Other tests may share the display and take the focus meanwhile: ask again until it holds.
        for (const QString &title : {QStringLiteral("One"), QStringLiteral("Three")}) {
            WindowSource::raise(info(title), app);
            QTRY_COMPARE_WITH_TIMEOUT(listed().first().title, title, 10000);
            QVERIFY(eventually([&] { WindowSource::raise(info(title), app); },
                               [&] { return WindowSource::isFocused(info(title), m_pid); }));
        }
    }

    void minimizeAndRestore()
    {
        QVERIFY(WindowSource::minimize(info("Two")));
        QTRY_COMPARE_WITH_TIMEOUT(titles(listed()).last(), QStringLiteral("Two(min)"), 10000);
        QCOMPARE(WindowSource::visibleCounts().value(m_pid), 2);
        platform::RunningApp app;
        app.pid = m_pid;
        WindowSource::raise(info("Two"), app);
        QTRY_COMPARE_WITH_TIMEOUT(titles(listed()).first(), QStringLiteral("Two"), 10000);
    }

    void moveCentresTheWindowOnTheTarget()
    {
        auto &server = platform::service<WindowServer>();
        const WindowInfo one = info("One");
        const auto before = server.frame(one.element);
        QVERIFY(before);
        QVERIFY(before->width() >= 400 && before->height() > 300); // the client area and its decorations
        // A target area beside the window, in the system's y-up geometry.
        const geo::Rect target = before->midX() < 900 ? geo::Rect(1000, 100, 800, 700) : geo::Rect(50, 100, 800, 700);
        const auto expected = WindowSource::placement(*before, target);
        QVERIFY(expected);
        QVERIFY(WindowSource::move(one, target));
        QTRY_COMPARE_WITH_TIMEOUT(server.frame(one.element), expected, 10000);
        // Already there: nothing to move.
        QVERIFY(!WindowSource::move(info("One"), target));
    }

    void closeAsksTheAppToCloseTheWindow()
    {
        const WindowInfo three = info("Three");
        QVERIFY(WindowSource::close(three));
        QTRY_VERIFY_WITH_TIMEOUT(!titles(listed()).contains("Three"), 10000);
        QVERIFY(!WindowSource::close(three)); // gone
        QVERIFY(!WindowSource::minimize(three));
    }

    void clientWindowsForTheWorkspace()
    {
        platform::X11ClientWindows clients;
        QSignalSpy changed(&clients, &platform::ClientWindows::activeWindowChanged);
        std::vector<platform::ClientWindow> own;
        for (const platform::ClientWindow &w : clients.windows())
            if (w.pid == m_pid)
                own.push_back(w);
        QCOMPARE(own.size(), size_t(3)); // One, Two and the palette
        for (const platform::ClientWindow &w : own) {
            QVERIFY(!w.instanceName.isEmpty());
            QVERIFY(!w.className.isEmpty());
            QCOMPARE(w.normal, w.id != m_ids.value("Palette"));
        }
        const std::vector<quint32> stacking = clients.stackingOrder();
        for (const platform::ClientWindow &w : own)
            QVERIFY(std::find(stacking.begin(), stacking.end(), w.id) != stacking.end());
        QVERIFY(clients.activate(m_ids.value("One")));
        QVERIFY(eventually([&] { (void)clients.activate(m_ids.value("One")); },
                           [&] { return clients.activeWindow() == m_ids.value("One"); }));
        QVERIFY(changed.count() > 0 || changed.wait(5000));
        // What it read is kept until the window says otherwise: the state changes reach the same object.
        const auto minimized = [&](quint32 id) {
            for (const platform::ClientWindow &w : clients.windows())
                if (w.id == id)
                    return w.minimized;
            return false;
        };
        QVERIFY(!minimized(m_ids.value("One")));
        QVERIFY(clients.iconify(m_ids.value("One")));
        QTRY_VERIFY_WITH_TIMEOUT(info("One").isMinimized, 10000);
        QTRY_VERIFY_WITH_TIMEOUT(minimized(m_ids.value("One")), 10000);
        QVERIFY(!clients.activate(0x7ffffff0)); // no such window
        QVERIFY(clients.activate(m_ids.value("One")));
        QTRY_VERIFY_WITH_TIMEOUT(!info("One").isMinimized, 10000);
        QTRY_VERIFY_WITH_TIMEOUT(!minimized(m_ids.value("One")), 10000);
    }

    // A client that does not name its process (old X clients set no _NET_WM_PID) is still listed with its
    // process: the X server knows which process it is.
    void windowsOfClientsWithoutTheirProcessAreListed()
    {
        TestClient old;
        QVERIFY(old.start({QStringLiteral("Old")}));
        const quint32 id = old.id(QStringLiteral("Old"));
        x11::Connection *c = x11::Connection::get();
        xcb_delete_property(c->xcb(), id, c->atom(x11::Atom::NET_WM_PID));
        xcb_flush(c->xcb());
        QTRY_VERIFY_WITH_TIMEOUT(!c->property(id, c->atom(x11::Atom::NET_WM_PID)).has_value(), 5000);
        QCOMPARE(titles(WindowSource::windows(old.pid())), QStringList{QStringLiteral("Old")});
        platform::X11ClientWindows clients;
        bool found = false;
        for (const platform::ClientWindow &w : clients.windows())
            found = found || (w.id == id && w.pid == old.pid());
        QVERIFY(found);
    }

    // Watching the listed windows for their changes adds to what this connection asked of them: a window of
    // our own keeps every event Qt selected for it.
    void watchingKeepsOurOwnWindowsEvents()
    {
        x11::Connection *c = x11::Connection::get();
        const auto mask = [&](quint32 id) {
            x11::Reply<xcb_get_window_attributes_reply_t> a(
                xcb_get_window_attributes_reply(c->xcb(), xcb_get_window_attributes(c->xcb(), id), nullptr));
            return a ? quint32(a->your_event_mask) : 0u;
        };
        QWidget own;
        own.setWindowTitle(QStringLiteral("own"));
        own.resize(200, 100);
        own.show();
        const auto id = quint32(own.winId());
        platform::X11ClientWindows clients;
        const auto listed = [&] {
            const std::vector<platform::ClientWindow> all = clients.windows();
            return std::any_of(all.cbegin(), all.cend(), [&](const platform::ClientWindow &w) { return w.id == id; });
        };
        QTRY_VERIFY_WITH_TIMEOUT(listed(), 10000);
        const quint32 watching = XCB_EVENT_MASK_PROPERTY_CHANGE | XCB_EVENT_MASK_STRUCTURE_NOTIFY;
        const quint32 qtMask = mask(id) & ~watching;
        QVERIFY(qtMask & XCB_EVENT_MASK_EXPOSURE);
        QCOMPARE(mask(id), qtMask | watching);
        own.close();
        QTRY_VERIFY_WITH_TIMEOUT(!listed(), 10000);
    }

    void desktopsListAsTilesWithTheAppsWindows()
    {
        x11::Connection *c = x11::Connection::get();
        platform::X11DesktopServer desktops;
        QCOMPARE(desktops.count(), 4); // openbox's default
        const QList<Desktops::Display> displays = Desktops::displays();
        QCOMPARE(displays.size(), 1);
        QCOMPARE(displays[0].spaces.size(), 4);
        QCOMPARE(displays[0].currentIndex(), std::optional<qsizetype>(*desktops.current()));

        // Send window One to the third desktop, as a pager would.
        QVERIFY(c->sendToRoot(m_ids.value("One"), c->atom(x11::Atom::NET_WM_DESKTOP), {2, 2, 0, 0, 0}));
        QTRY_VERIFY_WITH_TIMEOUT(Desktops::appsBySpace().value(Desktops::spaceId(2)).contains(m_pid), 10000);

        platform::FakeWorkspace workspace;
        auto app = platform::FakeWorkspace::app(m_pid, "ondrel-testwindows");
        app.localizedName = QStringLiteral("Test windows");
        workspace.running = {app};
        ScopedService<platform::Workspace> guard(workspace);
        const QList<Desktops::Tile> tiles = Desktops::tiles(Desktops::displays(), std::nullopt, Desktops::appsBySpace());
        QCOMPARE(tiles.size(), 4);
        QCOMPARE(tiles[2].apps, QList<qint32>{m_pid});
        QCOMPARE(tiles[2].detail(), QStringLiteral("Test windows"));
        QCOMPARE(tiles[2].title(), QStringLiteral("Desktop 3"));
        int current = 0;
        for (const Desktops::Tile &t : tiles)
            current += t.isCurrent ? 1 : 0;
        QCOMPARE(current, 1);
        QVERIFY(tiles[*desktops.current()].isCurrent);
    }
};

ONDREL_TEST(WindowsX11Test)
#include "tst_windows_x11.moc"
