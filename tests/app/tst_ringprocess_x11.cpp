// The program as a person starts it, on a real X server with a window manager and a session bus: the ring
// process with its shortcut, a second start handing over ondrel://ring, the windows copy with About and with
// its windows destroyed by another program, and SIGTERM.
#include "../ringview/x11user.h"
#include "platform/preferences.h"
#include "temphome.h"
#include "testapps.h"
#include "testrunner.h"
#include "triggers/shortcut.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QGuiApplication>
#include <QProcess>
#include <QScreen>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QFile>
#include <QTest>

#include <xcb/xcb.h>

#include <cmath>
#include <csignal>
#include <functional>
#include <memory>
#include <optional>

namespace {

constexpr quint32 keysymSpace = 0x20, keysymEscape = 0xff1b;
// X modifier masks: Control and Mod1 (Alt).
constexpr quint16 controlMask = 4, altMask = 8;

bool busHasOwner(const char *name)
{
    QDBusConnectionInterface *names = QDBusConnection::sessionBus().interface();
    return names && names->isServiceRegistered(QString::fromLatin1(name)).value();
}

// Whether a client of ours can grab the key now, i.e. no other client holds it; releases it at once.
bool canGrabKey(X11User &user, xcb_keycode_t keycode, quint16 modifiers)
{
    xcb_void_cookie_t cookie = xcb_grab_key_checked(user.connection(), 0, user.root(), modifiers, keycode,
                                                    XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC);
    xcb_generic_error_t *error = xcb_request_check(user.connection(), cookie);
    const bool available = !error;
    free(error);
    if (available)
        xcb_ungrab_key(user.connection(), keycode, user.root(), modifiers);
    user.sync();
    return available;
}

// The titles of the managed windows (_NET_CLIENT_LIST, _NET_WM_NAME).
QStringList windowTitles(X11User &user)
{
    auto atom = [&](const char *name) {
        xcb_intern_atom_reply_t *r = xcb_intern_atom_reply(
            user.connection(), xcb_intern_atom(user.connection(), 0, uint16_t(strlen(name)), name), nullptr);
        const xcb_atom_t a = r ? r->atom : xcb_atom_t(XCB_ATOM_NONE);
        free(r);
        return a;
    };
    const xcb_atom_t list = atom("_NET_CLIENT_LIST"), wmName = atom("_NET_WM_NAME"), utf8 = atom("UTF8_STRING");
    QStringList titles;
    xcb_get_property_reply_t *clients = xcb_get_property_reply(
        user.connection(), xcb_get_property(user.connection(), 0, user.root(), list, XCB_ATOM_WINDOW, 0, 1024), nullptr);
    if (!clients)
        return titles;
    const int count = xcb_get_property_value_length(clients) / 4;
    const auto *ids = static_cast<const xcb_window_t *>(xcb_get_property_value(clients));
    for (int i = 0; i < count; ++i) {
        xcb_get_property_reply_t *name = xcb_get_property_reply(
            user.connection(), xcb_get_property(user.connection(), 0, ids[i], wmName, utf8, 0, 256), nullptr);
        if (name && name->format == 8)
            titles << QString::fromUtf8(static_cast<const char *>(xcb_get_property_value(name)),
                                        xcb_get_property_value_length(name));
        free(name);
    }
    free(clients);
    return titles;
}

// The windows under `parent` (itself included) whose WM_CLASS names this program, depth first.
QList<xcb_window_t> ourWindows(X11User &user, xcb_window_t parent, bool onlyViewable = false)
{
    QList<xcb_window_t> found;
    xcb_get_property_reply_t *cls = xcb_get_property_reply(
        user.connection(), xcb_get_property(user.connection(), 0, parent, XCB_ATOM_WM_CLASS, XCB_ATOM_STRING, 0, 64), nullptr);
    if (cls && cls->format == 8) {
        const QByteArray value(static_cast<const char *>(xcb_get_property_value(cls)), xcb_get_property_value_length(cls));
        if (value.toLower().contains("ondrel") && (!onlyViewable || user.isViewable(parent)))
            found << parent;
    }
    free(cls);
    xcb_query_tree_reply_t *tree = xcb_query_tree_reply(user.connection(), xcb_query_tree(user.connection(), parent), nullptr);
    if (tree) {
        const xcb_window_t *children = xcb_query_tree_children(tree);
        for (int i = 0; i < xcb_query_tree_children_length(tree); ++i)
            found << ourWindows(user, children[i], onlyViewable);
    }
    free(tree);
    return found;
}

// The window on the screen whose WM_CLASS names `className`; none when there is none.
std::optional<xcb_window_t> clientOfClass(X11User &user, const QByteArray &className)
{
    xcb_query_tree_reply_t *tree = xcb_query_tree_reply(user.connection(), xcb_query_tree(user.connection(), user.root()), nullptr);
    std::optional<xcb_window_t> result;
    if (!tree)
        return result;
    std::function<void(xcb_window_t)> visit = [&](xcb_window_t w) {
        if (result)
            return;
        xcb_get_property_reply_t *cls = xcb_get_property_reply(
            user.connection(), xcb_get_property(user.connection(), 0, w, XCB_ATOM_WM_CLASS, XCB_ATOM_STRING, 0, 64), nullptr);
        // A toolkit's unmapped leader window carries the class too: the client is the one on the screen.
        if (cls && cls->format == 8
            && QByteArray(static_cast<const char *>(xcb_get_property_value(cls)), xcb_get_property_value_length(cls))
                   .contains(className)
            && user.isViewable(w))
            result = w;
        free(cls);
        xcb_query_tree_reply_t *sub = xcb_query_tree_reply(user.connection(), xcb_query_tree(user.connection(), w), nullptr);
        if (sub) {
            for (int i = 0; i < xcb_query_tree_children_length(sub); ++i)
                visit(xcb_query_tree_children(sub)[i]);
        }
        free(sub);
    };
    for (int i = 0; i < xcb_query_tree_children_length(tree); ++i)
        visit(xcb_query_tree_children(tree)[i]);
    free(tree);
    return result;
}

// The centre of a window on the root window.
QPoint centreOf(X11User &user, xcb_window_t window)
{
    xcb_get_geometry_reply_t *g = xcb_get_geometry_reply(user.connection(), xcb_get_geometry(user.connection(), window), nullptr);
    xcb_translate_coordinates_reply_t *t = xcb_translate_coordinates_reply(
        user.connection(), xcb_translate_coordinates(user.connection(), window, user.root(), 0, 0), nullptr);
    QPoint centre;
    if (g && t)
        centre = QPoint(t->dst_x + g->width / 2, t->dst_y + g->height / 2);
    free(g);
    free(t);
    return centre;
}

// The WM_CLASS of the active window, lower case; empty when none is active.
QByteArray activeClass(X11User &user)
{
    const xcb_window_t active = user.activeWindow();
    if (!active)
        return {};
    xcb_get_property_reply_t *cls = xcb_get_property_reply(
        user.connection(), xcb_get_property(user.connection(), 0, active, XCB_ATOM_WM_CLASS, XCB_ATOM_STRING, 0, 64), nullptr);
    QByteArray value;
    if (cls && cls->format == 8)
        value = QByteArray(static_cast<const char *>(xcb_get_property_value(cls)), xcb_get_property_value_length(cls));
    free(cls);
    return value.toLower();
}

// With ONDREL_SHOTS set to a folder, a picture of the screen under that name, to look at by hand.
void shot(const char *name)
{
    const QByteArray folder = qgetenv("ONDREL_SHOTS");
    if (!folder.isEmpty() && QGuiApplication::primaryScreen())
        QGuiApplication::primaryScreen()->grabWindow(0).save(QString::fromLocal8Bit(folder) + "/" + name + ".png");
}

} // namespace

class RingProcessX11Test final : public QObject {
    Q_OBJECT

    std::unique_ptr<TempHome> m_home;
    std::unique_ptr<QProcess> m_ring;
    QByteArray m_ringLog;

    // Everything the ring has written to its standard error so far, kept across reads.
    const char *ringLog()
    {
        m_ringLog += m_ring->readAllStandardError();
        return m_ringLog.constData();
    }
    std::unique_ptr<QProcess> m_tray;
    X11User m_user;

    TestApps m_apps;

    int ourViewable() { return int(ourWindows(m_user, m_user.root(), true).size()); }

    // Taps the stored shortcut: pressed and let go in one batch, so that the server's event times make it
    // a tap however late the ring handles them.
    void tapShortcut()
    {
        const xcb_keycode_t control = m_user.keycode(0xffe3), alt = m_user.keycode(0xffe9), space = m_user.keycode(keysymSpace);
        m_user.keys({{control, true}, {alt, true}, {space, true}, {space, false}, {alt, false}, {control, false}});
    }

    // Holds the stored shortcut (Ctrl+Alt+Space) down, or lets it go.
    void shortcut(bool down)
    {
        const xcb_keycode_t control = m_user.keycode(0xffe3), alt = m_user.keycode(0xffe9), space = m_user.keycode(keysymSpace);
        if (down) {
            m_user.key(control, true);
            m_user.key(alt, true);
            m_user.key(space, true);
        } else {
            m_user.key(space, false);
            m_user.key(alt, false);
            m_user.key(control, false);
        }
        m_user.sync();
    }

    // Moves the pointer from `from` to `to` a few points per step, one step each time the test looks, so the
    // ring's tick sees a pointer on its way as a hand moves it.
    void glide(QPoint from, QPoint to)
    {
        int step = 0;
        QTRY_VERIFY_WITH_TIMEOUT(
            [&] {
                step = std::min(step + 1, 12);
                const QPoint at = from + (to - from) * step / 12;
                m_user.moveTo(at.x(), at.y());
                m_user.sync();
                return step == 12;
            }(),
            10000);
    }

    // A tray host, when one is installed; it comes up in the top right corner.
    void startTray()
    {
        const QString trayer = QStandardPaths::findExecutable(QStringLiteral("trayer"));
        if (trayer.isEmpty())
            return;
        m_tray = std::make_unique<QProcess>();
        m_tray->start(trayer, {"--edge", "top", "--align", "right", "--widthtype", "request", "--height", "24"});
        QVERIFY(m_tray->waitForStarted());
        QTRY_VERIFY_WITH_TIMEOUT(clientOfClass(m_user, "trayer").has_value(), 20000);
    }

    // Opens the status menu from the tray icon and chooses Settings…: the windows copy shows Settings.
    void settingsFromTheMenu()
    {
        const std::optional<xcb_window_t> panel = clientOfClass(m_user, "trayer");
        QVERIFY(panel);
        const QPoint icon = centreOf(m_user, ourWindows(m_user, *panel).value(0));
        const int before = int(ourWindows(m_user, m_user.root(), true).size());
        m_user.moveTo(icon.x(), icon.y());
        m_user.click(1);
        QTRY_VERIFY_WITH_TIMEOUT(ourWindows(m_user, m_user.root(), true).size() > before, 10000);
        // Down to the second enabled row, Settings…, and choose it.
        m_user.type(m_user.keycode(0xff54));
        m_user.type(m_user.keycode(0xff54));
        m_user.type(m_user.keycode(0xff0d));
        QTRY_VERIFY_WITH_TIMEOUT(busHasOwner("app.ondrel.Ondrel.windows"), 20000);
        QTRY_VERIFY_WITH_TIMEOUT(windowTitles(m_user).contains(QStringLiteral("Ondrel Settings")), 20000);
    }

    void startRing()
    {
        m_ringLog.clear();
        m_ring = std::make_unique<QProcess>();
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_LOGGING_RULES"), QStringLiteral("ondrel.app.info=true"));
        m_ring->setProcessEnvironment(env);
        m_ring->start(QStringLiteral(ONDREL_BINARY), {});
        QVERIFY(m_ring->waitForStarted());
        QTRY_VERIFY_WITH_TIMEOUT(busHasOwner("app.ondrel.Ondrel"), 20000);
    }

private slots:
    void initTestCase()
    {
        if (!QDBusConnection::sessionBus().isConnected())
            QSKIP("no session bus");
        QVERIFY(m_user.isConnected());
        m_home = std::make_unique<TempHome>();
        // A free shortcut (Alt+Space is the window manager's) and the welcome guide seen.
        Shortcut{49, 4096 | 2048, QStringLiteral("⌃⌥Space")}.save();
        platform::Preferences::standard().set(QStringLiteral("onboardingDone"), true);
        platform::Preferences::standard().set(QStringLiteral("middleClickTrigger"), false);
        QVERIFY(!busHasOwner("app.ondrel.Ondrel"));
        startRing();
        // The tray host starts after the ring process, as one started at login often does.
        startTray();
    }

    void cleanupTestCase()
    {
        if (m_tray) {
            m_tray->kill();
            m_tray->waitForFinished();
        }
        if (m_ring && m_ring->state() != QProcess::NotRunning) {
            m_ring->kill();
            m_ring->waitForFinished();
        }
        m_home.reset();
    }

    void holdsItsShortcut()
    {
        QVERIFY2(m_ring->state() == QProcess::Running, ringLog());
        const xcb_keycode_t space = m_user.keycode(keysymSpace);
        QVERIFY(space);
        QTRY_VERIFY(!canGrabKey(m_user, space, controlMask | altMask));
    }

    void trayIconWithItsMenu()
    {
        if (!m_tray)
            QSKIP("no tray host installed");
        const std::optional<xcb_window_t> panel = clientOfClass(m_user, "trayer");
        QVERIFY(panel);
        QList<xcb_window_t> icons;
        QTRY_VERIFY2_WITH_TIMEOUT(!(icons = ourWindows(m_user, *panel)).isEmpty(), ringLog(),
                                  20000);
        const QPoint icon = centreOf(m_user, icons.first());
        shot("tray");
        const int before = int(ourWindows(m_user, m_user.root(), true).size());
        m_user.moveTo(icon.x(), icon.y());
        m_user.click(1);
        // The menu pops up as a window of its own.
        QTRY_VERIFY_WITH_TIMEOUT(ourWindows(m_user, m_user.root(), true).size() > before, 10000);
        shot("traymenu");
        m_user.type(m_user.keycode(keysymEscape));
        QTRY_COMPARE(int(ourWindows(m_user, m_user.root(), true).size()), before);
    }

    // The tray host goes away and comes back: so does the icon.
    void trayIconComesBackWithItsHost()
    {
        if (!m_tray)
            QSKIP("no tray host installed");
        QTRY_VERIFY_WITH_TIMEOUT(!ourWindows(m_user, *clientOfClass(m_user, "trayer")).isEmpty(), 20000);
        m_tray->kill();
        m_tray->waitForFinished();
        QTRY_VERIFY_WITH_TIMEOUT(!clientOfClass(m_user, "trayer").has_value(), 20000);
        startTray();
        const std::optional<xcb_window_t> panel = clientOfClass(m_user, "trayer");
        QVERIFY(panel);
        QTRY_VERIFY_WITH_TIMEOUT(!ourWindows(m_user, *panel).isEmpty(), 20000);
    }

    // Settings… in the status menu starts the windows copy on the first page.
    void settingsFromTheMenuStartsTheWindowsCopy()
    {
        if (!m_tray)
            QSKIP("no tray host installed");
        settingsFromTheMenu();
        if (QTest::currentTestFailed())
            return;
        shot("settings");
        // Another program destroys the window, with no close: the copy ends, and Settings… starts a new one.
        const std::optional<xcb_window_t> window = m_user.windowTitled(QStringLiteral("Ondrel Settings"));
        QVERIFY(window);
        xcb_destroy_window(m_user.connection(), *window);
        m_user.sync();
        QTRY_VERIFY_WITH_TIMEOUT(!busHasOwner("app.ondrel.Ondrel.windows"), 20000);
        settingsFromTheMenu();
        if (QTest::currentTestFailed())
            return;
        const uint pid = QDBusConnection::sessionBus().interface()->servicePid(QStringLiteral("app.ondrel.Ondrel.windows")).value();
        QVERIFY(pid > 0);
        ::kill(pid_t(pid), SIGTERM);
        QTRY_VERIFY_WITH_TIMEOUT(!busHasOwner("app.ondrel.Ondrel.windows"), 20000);
    }

    // A windows copy whose window another program destroyed, or whose display connection another program
    // closed, ends; one of two windows destroyed leaves the other, and the copy shows it anew when asked.
    void windowsCopyEndsWithItsWindows()
    {
        const QString settings = QStringLiteral("Ondrel Settings"), about = QStringLiteral("About Ondrel");
        for (const bool killClient : {false, true}) {
            QProcess copy;
            copy.start(QStringLiteral(ONDREL_BINARY), {QStringLiteral("--windows"), QStringLiteral("settings")});
            QVERIFY(copy.waitForStarted());
            std::optional<xcb_window_t> window;
            QTRY_VERIFY_WITH_TIMEOUT((window = m_user.windowTitled(settings)).has_value(), 20000);
            if (killClient)
                xcb_kill_client(m_user.connection(), *window);
            else
                xcb_destroy_window(m_user.connection(), *window);
            m_user.sync();
            QTRY_VERIFY2_WITH_TIMEOUT(copy.state() == QProcess::NotRunning, copy.readAllStandardError().constData(), 20000);
            QTRY_VERIFY(!busHasOwner("app.ondrel.Ondrel.windows"));
        }

        QProcess copy;
        copy.start(QStringLiteral(ONDREL_BINARY), {QStringLiteral("--windows"), QStringLiteral("settings")});
        QVERIFY(copy.waitForStarted());
        QTRY_VERIFY_WITH_TIMEOUT(m_user.windowTitled(settings).has_value(), 20000);
        const auto ask = [](const QString &what) {
            QProcess second;
            second.start(QStringLiteral(ONDREL_BINARY), {QStringLiteral("--windows"), what});
            return second.waitForFinished(20000) && second.exitCode() == 0;
        };
        QVERIFY(ask(QStringLiteral("about")));
        std::optional<xcb_window_t> window;
        QTRY_VERIFY_WITH_TIMEOUT((window = m_user.windowTitled(about)).has_value(), 20000);
        xcb_destroy_window(m_user.connection(), *window);
        m_user.sync();
        QTRY_VERIFY_WITH_TIMEOUT(!m_user.windowTitled(about).has_value(), 20000);
        QVERIFY(!QTest::qWaitFor([&] { return copy.state() == QProcess::NotRunning; }, 500));
        QVERIFY(m_user.windowTitled(settings).has_value());
        QVERIFY(ask(QStringLiteral("about")));
        QTRY_VERIFY_WITH_TIMEOUT(m_user.windowTitled(about).has_value(), 20000);
        ::kill(pid_t(copy.processId()), SIGTERM);
        QVERIFY(copy.waitForFinished(20000));
    }

    // Hold the shortcut: the ring opens around the pointer; a flick toward the test app and the release
    // make that app frontmost. Which slot is the app's is the ring's business, so the flick tries the
    // directions in turn until one lands on it.
    void holdFlickAndRelease()
    {
        QVERIFY(m_apps.start(QStringLiteral("alpha"), {QStringLiteral("Alpha one")}));

        const QPoint centre = QGuiApplication::primaryScreen()->geometry().center();
        bool switched = false;
        for (int direction = 0; direction < 12 && !switched; ++direction) {
            m_user.openApp(50, 50, 200, 150); // something else in front
            QTRY_VERIFY_WITH_TIMEOUT(!activeClass(m_user).contains("alpha"), 10000);
            m_user.moveTo(centre.x(), centre.y());
            const int before = ourViewable();
            shortcut(true);
            QTRY_VERIFY_WITH_TIMEOUT(ourViewable() > before, 30000);
            if (direction == 0)
                shot("ring-open");
            const double angle = direction * 2 * M_PI / 12;
            glide(centre, centre + QPoint(int(110 * std::cos(angle)), int(-110 * std::sin(angle))));
            shortcut(false);
            QTRY_VERIFY_WITH_TIMEOUT(ourViewable() == before, 10000);
            switched = QTest::qWaitFor([&] { return activeClass(m_user).contains("alpha"); }, 1500);
        }
        QVERIFY2(switched, "no flick made the test app frontmost");
    }

    // A tap leaves the ring open; Esc closes it.
    void tapKeepsTheRingOpen()
    {
        m_user.moveTo(QGuiApplication::primaryScreen()->geometry().center().x(), QGuiApplication::primaryScreen()->geometry().center().y());
        const int before = ourViewable();
        tapShortcut();
        QTRY_VERIFY_WITH_TIMEOUT(ourViewable() > before, 30000);
        shot("ring-sticky");
        QVERIFY(!QTest::qWaitFor([&] { return ourViewable() == before; }, 500)); // still open
        m_user.type(m_user.keycode(keysymEscape));
        QTRY_COMPARE_WITH_TIMEOUT(ourViewable(), before, 10000);
    }

    // The ring process that has opened its ring maps no Qt Network (loaded by the first website icon's fetch
    // alone), and none of the image plugins of formats it does not read: its icons are PNG, XPM and SVG.
    void openedRingMapsOnlyWhatItReads()
    {
        QFile maps(QStringLiteral("/proc/%1/maps").arg(m_ring->processId()));
        QVERIFY(maps.open(QIODevice::ReadOnly));
        const QByteArray mapped = maps.readAll();
        QVERIFY(!mapped.isEmpty());
        QVERIFY(!mapped.contains("libQt6Network"));
        QVERIFY(!mapped.contains("libondrel_http"));
        for (const char *plugin : {"imageformats/libqtiff", "imageformats/libqwebp", "imageformats/libqmng",
                                   "imageformats/libqicns", "imageformats/libqtga", "imageformats/libqwbmp"})
            QVERIFY2(!mapped.contains(plugin), plugin);
    }

    // Esc while the shortcut is held closes the ring; the shortcut let go and pressed again opens it again.
    void escapeWhileHeldThenPressAgain()
    {
        m_user.moveTo(QGuiApplication::primaryScreen()->geometry().center().x(), QGuiApplication::primaryScreen()->geometry().center().y());
        const int before = ourViewable();
        shortcut(true);
        QTRY_VERIFY_WITH_TIMEOUT(ourViewable() > before, 30000);
        m_user.type(m_user.keycode(keysymEscape));
        QTRY_COMPARE_WITH_TIMEOUT(ourViewable(), before, 10000);
        // Let go, and pressed again after a person's pause.
        const xcb_keycode_t control = m_user.keycode(0xffe3), alt = m_user.keycode(0xffe9), space = m_user.keycode(keysymSpace);
        m_user.keys({{space, false}, {alt, false}, {control, false}, {control, true, 150}, {alt, true}, {space, true}});
        QTRY_VERIFY_WITH_TIMEOUT(ourViewable() > before, 30000);
        shortcut(false);
        m_user.type(m_user.keycode(keysymEscape));
        QTRY_COMPARE_WITH_TIMEOUT(ourViewable(), before, 10000);
    }

    void secondStartHandsOverTheAddress()
    {
        const int before = ourViewable();
        QProcess second;
        second.start(QStringLiteral(ONDREL_BINARY), {QStringLiteral("ondrel://ring")});
        QVERIFY(second.waitForFinished(20000));
        QCOMPARE(second.exitStatus(), QProcess::NormalExit);
        QCOMPARE(second.exitCode(), 0);
        QCOMPARE(m_ring->state(), QProcess::Running);
        // The running process opens the ring, sticky: Esc closes it.
        QTRY_VERIFY_WITH_TIMEOUT(ourViewable() > before, 30000);
        m_user.type(m_user.keycode(keysymEscape));
        QTRY_COMPARE_WITH_TIMEOUT(ourViewable(), before, 10000);
    }

    void windowsCopyShowsAbout()
    {
        QProcess copy;
        copy.start(QStringLiteral(ONDREL_BINARY), {QStringLiteral("--windows"), QStringLiteral("about")});
        QVERIFY(copy.waitForStarted());
        QTRY_VERIFY_WITH_TIMEOUT(busHasOwner("app.ondrel.Ondrel.windows"), 20000);
        QTRY_VERIFY_WITH_TIMEOUT(windowTitles(m_user).contains(QStringLiteral("About Ondrel")), 20000);
        shot("about");
        // Esc closes it, and with nothing else shown the copy ends.
        const xcb_keycode_t escape = m_user.keycode(keysymEscape);
        QTRY_VERIFY_WITH_TIMEOUT(
            [&] {
                m_user.type(escape);
                return !windowTitles(m_user).contains(QStringLiteral("About Ondrel"));
            }(),
            20000);
        // waitForFinished() is false for a process that has ended already.
        QVERIFY2(copy.state() == QProcess::NotRunning || copy.waitForFinished(20000), copy.readAllStandardError().constData());
        QCOMPARE(copy.exitCode(), 0);
        QTRY_VERIFY(!busHasOwner("app.ondrel.Ondrel.windows"));
    }

    // Turning to another program closes About, and the copy with nothing else shown ends.
    void aboutClosesWhenAnotherProgramIsActivated()
    {
        QProcess copy;
        copy.start(QStringLiteral(ONDREL_BINARY), {QStringLiteral("--windows"), QStringLiteral("about")});
        QVERIFY(copy.waitForStarted());
        QTRY_VERIFY_WITH_TIMEOUT(windowTitles(m_user).contains(QStringLiteral("About Ondrel")), 20000);
        QTRY_VERIFY_WITH_TIMEOUT(m_user.activeWindow() != 0 && windowTitles(m_user).contains(QStringLiteral("About Ondrel")), 5000);
        m_user.openApp(100, 100, 300, 200);
        QTRY_VERIFY_WITH_TIMEOUT(copy.state() == QProcess::NotRunning, 20000);
        QCOMPARE(copy.exitCode(), 0);
    }

    void sigtermEndsInOrder()
    {
        ::kill(pid_t(m_ring->processId()), SIGTERM);
        QVERIFY(m_ring->waitForFinished(20000));
        QCOMPARE(m_ring->exitStatus(), QProcess::NormalExit);
        QCOMPARE(m_ring->exitCode(), 0);
        const xcb_keycode_t space = m_user.keycode(keysymSpace);
        QVERIFY(canGrabKey(m_user, space, controlMask | altMask));
        QVERIFY(m_user.canGrabKeyboard());
        QVERIFY(m_user.canGrabPointer());
        QTRY_VERIFY(!busHasOwner("app.ondrel.Ondrel"));
    }

    // With nothing stored, the ring starts on the standard shortcut (Ctrl+Alt+Space, which no window manager
    // here holds) and its status menu opens from the icon; what the menu says is StatusMenuTest's.
    void standardShortcutAndTheMenu()
    {
        if (!m_tray)
            QSKIP("no tray host installed");
        Shortcut::removeStored();
        startRing();
        const std::optional<xcb_window_t> panel = clientOfClass(m_user, "trayer");
        QVERIFY(panel);
        QList<xcb_window_t> icons;
        QTRY_VERIFY_WITH_TIMEOUT(!(icons = ourWindows(m_user, *panel)).isEmpty(), 20000);
        const int before = int(ourWindows(m_user, m_user.root(), true).size());
        const QPoint icon = centreOf(m_user, icons.first());
        m_user.moveTo(icon.x(), icon.y());
        m_user.click(1);
        QTRY_VERIFY_WITH_TIMEOUT(ourWindows(m_user, m_user.root(), true).size() > before, 10000);
        shot("taken");
        m_user.type(m_user.keycode(keysymEscape));
        ::kill(pid_t(m_ring->processId()), SIGTERM);
        QVERIFY(m_ring->waitForFinished(20000));
        QCOMPARE(m_ring->exitCode(), 0);
    }
};

ONDREL_TEST(RingProcessX11Test)
#include "tst_ringprocess_x11.moc"
