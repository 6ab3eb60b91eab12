/*
 * Checks the menu that DockMenu::build() makes from a ring entry, an optional window list and a
 * set of callbacks. Before each test, init() writes a desktop entry into a temporary home and
 * installs fake workspace, window server and file viewer services, which cleanup() takes out
 * again. Tests of the layout turn the built menu into text with dump() and compare whole lists, so
 * titles, order, separators and marks are checked together. Tests of behaviour look up one item
 * with find(), run its action and read what the fakes or the preferences recorded.
 */
#include "system/dockmenu.h"

#include "platform/fake/fakefileviewer.h"
#include "platform/fake/fakedesktopserver.h"
#include "platform/fake/fakewindowserver.h"
#include "platform/fake/fakeworkspace.h"
#include "platform/preferences.h"
#include "platform/registry.h"
#include "ring/pinnedapps.h"
#include "ring/ringapp.h"
#include "ring/settings.h"
#include "ring/settingsenums.h"

#include "temphome.h"
#include "testrunner.h"

#include <QFile>
#include <QTest>

using platform::ScopedService;

namespace {

// The menu as the menu probe prints it: marks ✓ (on), ◆ (mixed), ⌥ (alternate); "────" for separators;
// submenus indented under their parent.
QStringList dump(const MenuModel &menu, const QString &indent = {})
{
    QStringList lines;
    for (const MenuItem &item : menu) {
        if (item.kind == MenuItem::Kind::separator) {
            lines << indent + "────";
            continue;
        }
        // Two characters wide like the real marks, so titles stay in one column. The state is
        // looked at first: an alternate item that is also on prints ✓, not ⌥.
        QString mark = "  ";
        if (item.state == MenuItem::State::on)
            mark = "✓ ";
        else if (item.state == MenuItem::State::mixed)
            mark = "◆ ";
        else if (item.isAlternate)
            mark = "⌥ ";
        lines << indent + mark + item.title + (item.kind == MenuItem::Kind::submenu ? " ▸" : "");
        // Children get six more spaces plus their own two-character mark, which is why "Keep on
        // Ring" stands after eight spaces in the expected lists.
        if (item.kind == MenuItem::Kind::submenu)
            lines << dump(item.children, indent + "      ");
    }
    return lines;
}

// Depth first, an item before its children, so the first match in display order wins and items
// inside Options are found too. The pointer leads into the given menu: keep that menu in a
// variable while using the result. Null when no title matches.
const MenuItem *find(const MenuModel &menu, const QString &title)
{
    for (const MenuItem &item : menu) {
        if (item.title == title)
            return &item;
        if (const MenuItem *inner = find(item.children, title))
            return inner;
    }
    return nullptr;
}

// One number fills both id fields, so a test can match the same window by its element or by its
// server id.
WindowInfo window(const QString &title, quint32 id, bool minimized = false)
{
    return WindowInfo{title, minimized, id, id};
}

} // namespace

class DockMenuTest final : public QObject {
    Q_OBJECT

    std::unique_ptr<TempHome> m_home;
    // The fakes come before the guards built on them: members are destroyed in reverse order, so a
    // guard goes before its fake.
    std::unique_ptr<platform::FakeWorkspace> m_workspace;
    std::unique_ptr<platform::FakeWindowServer> m_server;
    std::unique_ptr<platform::FakeFileViewer> m_viewer;
    std::unique_ptr<ScopedService<platform::Workspace>> m_g1;
    std::unique_ptr<ScopedService<platform::WindowServer>> m_g2;
    std::unique_ptr<ScopedService<platform::FileViewer>> m_g3;
    QString m_entry;

    // Needs the app that init() puts at the front of the fake's list. The url is the entry file on
    // disk, the same path the pinning and Show in Folder tests compare with.
    RingApp running()
    {
        RingApp entry = RingApp::fromRunning(m_workspace->running.front());
        entry.url = QUrl::fromLocalFile(m_entry);
        return entry;
    }
    // Trusted by default, with no main window and no commands unless given. The lambdas capture by
    // value because they are called after this function has returned. The windows and
    // glideToWindow callbacks stay unset; tests that need them assign them.
    DockMenu::Services services(QList<AppCommand> commands = {}, std::optional<WindowElement> main = std::nullopt)
    {
        DockMenu::Services s;
        s.isTrusted = [] { return true; };
        s.mainWindow = [main](qint32) { return main; };
        s.newCommands = [commands](qint32) { return commands; };
        return s;
    }

private slots:
    void init()
    {
        m_home = std::make_unique<TempHome>();
        Settings::registerDefaults();
        m_entry = m_home->filePath("mail.desktop");
        QFile file(m_entry);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("[Desktop Entry]\nType=Application\nName=Mail\nExec=mail\n");
        // Closing writes out QFile's buffer, so the entry is complete on disk before anything
        // reads it.
        file.close();
        m_workspace = std::make_unique<platform::FakeWorkspace>();
        // 300 is the pid that later shows up in the recorded calls, such as "quit 300".
        m_workspace->running = {platform::FakeWorkspace::app(300, "mail", std::nullopt, m_entry)};
        m_server = std::make_unique<platform::FakeWindowServer>();
        m_viewer = std::make_unique<platform::FakeFileViewer>();
        m_g1 = std::make_unique<ScopedService<platform::Workspace>>(*m_workspace);
        m_g2 = std::make_unique<ScopedService<platform::WindowServer>>(*m_server);
        m_g3 = std::make_unique<ScopedService<platform::FileViewer>>(*m_viewer);
    }
    void cleanup()
    {
        // Guards go before init() replaces the fakes for the next test, so no installed service is
        // left pointing at a destroyed fake.
        m_g3.reset();
        m_g2.reset();
        m_g1.reset();
        m_home.reset();
    }

    void windowTitles_data()
    {
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("shown");
        // 30 + 3 + 32 = 65, one past the limit. The expected title keeps 31 characters in front
        // and 32 at the end around the ellipsis, 64 in all, so C and D drop out.
        const QString s65 = QStringLiteral("A").repeated(30) + "BCD" + QStringLiteral("z").repeated(32);
        QTest::newRow("65 characters") << s65 << QStringLiteral("A").repeated(30) + "B…" + QStringLiteral("z").repeated(32);
        QTest::newRow("64 characters stay") << QStringLiteral("x").repeated(64) << QStringLiteral("x").repeated(64);
        QTest::newRow("empty") << "" << "Untitled";
        // One flag is two code points and four UTF-16 units, yet counts as one character: 70 flags
        // shorten to 31 + 1 + 32. A cut by code units could split a flag.
        const QString flag = QStringLiteral("🇩🇪");
        QTest::newRow("characters, not code units") << flag.repeated(70)
                                                    << flag.repeated(31) + "…" + flag.repeated(32);
    }
    void windowTitles()
    {
        QFETCH(QString, title);
        QFETCH(QString, shown);
        QCOMPARE(DockMenu::windowTitle(title), shown);
    }

    void orderSeparatorsAndMarks()
    {
        AppCommand command{"New Window", {":1.2", "/n1"}, {}, true};
        // The main window is element 1, so Inbox gets the ✓; Draft is minimized and gets the ◆.
        const MenuModel menu =
            DockMenu::build(running(), QList<WindowInfo>{window("Inbox", 1), window("Draft", 2, true)},
                            services({command}, WindowElement(1)));
        QCOMPARE(dump(menu), (QStringList{"✓ Inbox", "◆ Draft", "────", "  New Window", "────", "  Options ▸",
                                          "        Keep on Ring", "        Show in Folder", "────", "  Hide", "  Quit",
                                          "⌥ Force Quit"}));
    }

    void whatKeepsTheRingOpen()
    {
        AppCommand command{"New Window", {":1.2", "/n1"}, {}, true};
        const MenuModel menu = DockMenu::build(running(), QList<WindowInfo>{window("Inbox", 1)}, services({command}));
        // Items that lead to a window or a folder let the ring close; those that change the app or
        // its pin leave it open.
        const QHash<QString, bool> keeps{{"Inbox", false},       {"New Window", false}, {"Keep on Ring", true},
                                         {"Show in Folder", false}, {"Hide", true},     {"Quit", true},
                                         {"Force Quit", true}};
        // Hash order is unspecified, so a missing item is reported by its title.
        for (auto it = keeps.cbegin(); it != keeps.cend(); ++it) {
            const MenuItem *item = find(menu, it.key());
            QVERIFY2(item, qPrintable(it.key()));
            QVERIFY(item->action);
            QCOMPARE(item->keepsRingOpen, it.value());
        }
        // Open exists just for an app that is not running, so it needs an entry of its own.
        RingApp closed = running();
        closed.running.reset();
        const MenuModel closedMenu = DockMenu::build(closed, std::nullopt, services());
        const MenuItem *open = find(closedMenu, "Open");
        QVERIFY(open && !open->keepsRingOpen);
    }

    void withoutTrustOrWindowsOrCommands()
    {
        DockMenu::Services untrusted = services({AppCommand{"New Window", {}, {}, true}});
        untrusted.isTrusted = [] { return false; };
        // This callback would supply Inbox if asked, and a command is on offer as well, so their
        // absence below comes from the missing trust and not from a lack of data.
        untrusted.windows = [](qint32) { return QList<WindowInfo>{WindowInfo{"Inbox", false, 1, 1}}; };
        const QStringList rest{"  Options ▸", "        Keep on Ring", "        Show in Folder", "────", "  Hide", "  Quit",
                               "⌥ Force Quit"};
        QCOMPARE(dump(DockMenu::build(running(), std::nullopt, untrusted)), rest);
        // Trusted, but no windows and no commands: no separators for them either.
        QCOMPARE(dump(DockMenu::build(running(), QList<WindowInfo>{}, services())), rest);
        // Absent windows are read now.
        DockMenu::Services reading = services();
        // The pid becomes the window's title, so the first line "  300" shows both that the
        // callback ran and which pid it was given.
        reading.windows = [](qint32 pid) { return QList<WindowInfo>{WindowInfo{QString::number(pid), false, 1, 1}}; };
        QCOMPARE(dump(DockMenu::build(running(), std::nullopt, reading)).first(), "  300");
    }

    void notRunning()
    {
        RingApp entry = running();
        entry.running.reset();
        QCOMPARE(dump(DockMenu::build(entry, std::nullopt, services())),
                 (QStringList{"  Options ▸", "        Keep on Ring", "        Show in Folder", "────", "  Open"}));
        // Without a url there is no file to keep or to show, so Options goes, and its separator
        // with it.
        entry.url.reset();
        QCOMPARE(dump(DockMenu::build(entry, std::nullopt, services())), QStringList{"  Open"});
    }

    void pinnedAppsAndTheOpenOnlyMode()
    {
        auto &store = platform::Preferences::standard();
        store.set(QString::fromLatin1(Settings::appSetKey), QStringLiteral("pinnedAndOpen"));
        PinnedApps::add(QUrl::fromLocalFile(m_entry));
        const MenuModel menu = DockMenu::build(running(), QList<WindowInfo>{}, services());
        const MenuItem *remove = find(menu, "Remove from Ring");
        QVERIFY(remove && remove->keepsRingOpen);
        remove->action();
        QVERIFY(!PinnedApps::shows(QUrl::fromLocalFile(m_entry)));
        // A built menu does not follow later changes; the new pin state shows in a menu built
        // afterwards.
        const MenuModel again = DockMenu::build(running(), QList<WindowInfo>{}, services());
        QVERIFY(find(again, "Keep on Ring"));

        store.set(QString::fromLatin1(Settings::appSetKey), QStringLiteral("openOnly"));
        const MenuModel openOnly = DockMenu::build(running(), QList<WindowInfo>{}, services());
        // The app is unpinned by now, which in the previous mode offered "Keep on Ring". Its
        // absence here is therefore due to openOnly.
        const MenuItem *options = find(openOnly, "Options");
        QVERIFY(options);
        QCOMPARE(dump(options->children), QStringList{"  Show in Folder"});
    }

    void hideLooksAgainWhenChosen()
    {
        QVERIFY(m_workspace->hide(m_workspace->running.front()));
        const MenuModel menu = DockMenu::build(running(), QList<WindowInfo>{}, services());
        const MenuItem *unhide = find(menu, "Unhide");
        QVERIFY(unhide);
        QVERIFY(m_workspace->unhide(m_workspace->running.front())); // shown again by other means
        // Drops the calls made by the setup, leaving just what the action does.
        m_workspace->calls.clear();
        unhide->action();
        // The item was titled Unhide, but the app is visible when it is chosen, so the action
        // hides it: the state is read at that moment, not kept from the build.
        QCOMPARE(m_workspace->calls, QStringList{"hide 300"});
    }

    void actionsReachTheWorkspaceAndTheWindows()
    {
        std::optional<WindowInfo> glided;
        DockMenu::Services s = services();
        s.glideToWindow = [&](const WindowInfo &w) { glided = w; };
        platform::WindowServer::Window w;
        w.id = 7;
        w.pid = 300;
        // The server must know a window with the id used in the menu, 7, for the activation to
        // have a target.
        m_server->list = {w};
        const MenuModel menu = DockMenu::build(running(), QList<WindowInfo>{window("Inbox", 7)}, s);
        find(menu, "Inbox")->action();
        QCOMPARE(m_server->log, QStringList{"activate 7"});
        // The callback receives the menu's own WindowInfo, so the element matches the one made by
        // window().
        QCOMPARE(glided->element, WindowElement(7));
        find(menu, "Quit")->action();
        find(menu, "Force Quit")->action();
        // The fake records calls in order, so this also shows that each item made a single
        // request.
        QCOMPARE(m_workspace->calls, (QStringList{"quit 300", "forceQuit 300"}));
        find(menu, "Show in Folder")->action();
        QCOMPARE(m_viewer->revealed, QStringList{m_entry});
    }
};

ONDREL_TEST(DockMenuTest)
#include "tst_dockmenu.moc"
