/*
 * Runs the reading of an app's new-item commands against an in-memory accessibility tree, and
 * checks which items come back, how key texts are judged and when a press is sent. The reading
 * tests build a tree under a process id, hand both to newCommands() and compare the titles, flags
 * and elements it returns. The tree has to be complete before that call. The press tests need no
 * tree: they fill PressServices with lambdas over local variables, so that the test decides the
 * time and which app is in front.
 */
#include "system/appcommands.h"

#include "platform/fake/fakeaccessibility.h"
#include "platform/workspace.h"

#include "testrunner.h"

#include <QTest>

using platform::FakeAccessibility;
using Role = platform::Accessibility::Role;

namespace {

// An app as Qt exposes it: application → window → menu bar → menu item "File" → popup menu → items.
struct QtApp {
    FakeAccessibility a;
    // Id of the popup under the first title, which item() adds to. It stays empty when the app is
    // built without menus, and an empty parent is what the application root is added with, so
    // item() needs at least one title.
    QString file;
    explicit QtApp(const QStringList &menus = {"File", "Edit"}, qint32 pid = 42)
    {
        const QString app = a.add({}, "app", Role::Application);
        a.apps.insert(pid, app);
        const QString window = a.add(app, "Main", Role::Window);
        const QString bar = a.add(window, "", Role::MenuBar);
        for (const QString &title : menus) {
            // The shown key comes from the first letter, so "File" gets "Alt+F". The title sits on
            // this item and the commands below its popup, so a command is three levels below the
            // bar.
            const QString item = a.add(bar, title, Role::MenuItem, "Alt+" + title.left(1));
            const QString popup = a.add(item, "", Role::Menu);
            // Only the first popup is kept: with the default titles new items land under "File",
            // and "Edit" stays empty.
            if (file.isEmpty())
                file = popup;
        }
    }
    // Returns the id of the new node, so that a test can compare it or hang a submenu below it.
    QString item(const QString &title, const QString &keys = {}) { return a.add(file, title, Role::MenuItem, keys); }
};

// Writes a command with children as "New ▸ A, B". It follows children to any depth, so a level
// that should not have been read shows up in the comparison.
QStringList titles(const QList<AppCommand> &commands)
{
    QStringList list;
    for (const AppCommand &c : commands)
        list << c.title + (c.children.isEmpty() ? QString() : " ▸ " + titles(c.children).join(", "));
    return list;
}

} // namespace

class AppCommandsTest final : public QObject {
    Q_OBJECT

private slots:
    void filter_data()
    {
        QTest::addColumn<QStringList>("items"); // "title|keys"
        QTest::addColumn<QStringList>("commands");
        // New Private Window and New Tab are kept although their keys are not Ctrl+N; New Folder
        // is dropped although it begins with New.
        QTest::newRow("browser: window and tab commands, no folder")
            << QStringList{"New Window|Ctrl+N", "New Private Window|Ctrl+Shift+P", "New Tab|Ctrl+T", "New Folder|", "Open…|Ctrl+O"}
            << QStringList{"New Window", "New Private Window", "New Tab"};
        QTest::newRow("only a document on Ctrl+N") << QStringList{"New Document|Ctrl+N", "Open…|Ctrl+O"}
                                                   << QStringList{"New Document"};
        QTest::newRow("Ctrl+Shift+N is not Ctrl+N")
            << QStringList{"New Document|Ctrl+N", "New Project|Ctrl+Shift+N"} << QStringList{"New Document"};
        // The same two cases in the other spelling: the modifier names and the small letter count
        // as Ctrl+N, and the added Shift still rules the item out.
        QTest::newRow("GTK key names") << QStringList{"New Document|<Primary>n", "New Project|<Shift><Control>n"}
                                       << QStringList{"New Document"};
        // The key alone is enough, whatever the title says.
        QTest::newRow("a Ctrl+N item that is not called New") << QStringList{"Compose|Ctrl+N"} << QStringList{"Compose"};
        QTest::newRow("words match in any case") << QStringList{"New incognito WINDOW|"} << QStringList{"New incognito WINDOW"};
        // A bare New, with or without the ellipsis, names no window or tab, so without the key it
        // gives no command.
        QTest::newRow("New alone, nothing on Ctrl+N") << QStringList{"New|", "New…|"} << QStringList{};
        QTest::newRow("separators and untitled items are skipped") << QStringList{"|", "New Window|"}
                                                                    << QStringList{"New Window"};
        QTest::newRow("nothing new") << QStringList{"Open…|Ctrl+O", "Quit|Ctrl+Q"} << QStringList{};
    }
    void filter()
    {
        QFETCH(QStringList, items);
        QFETCH(QStringList, commands);
        QtApp app;
        // The text before the first bar is the title and the rest the keys: "New Folder|" has no
        // keys, and "|" has neither. Items are added in row order, and the lists are compared in
        // order too.
        for (const QString &item : items)
            app.item(item.section('|', 0, 0), item.section('|', 1));
        QCOMPARE(titles(AppCommands::newCommands(42, app.a)), commands);
    }

    void commandNFlag()
    {
        QtApp app;
        const QString window = app.item("New Window", "Ctrl+N");
        app.item("New Tab", "Ctrl+T");
        const QList<AppCommand> commands = AppCommands::newCommands(42, app.a);
        QCOMPARE(commands.size(), 2);
        // The flag follows the key, not the fact of being listed: New Tab is a command as well,
        // but on Ctrl+T.
        QVERIFY(commands[0].isCommandN);
        QVERIFY(!commands[1].isCommandN);
        // The element must lead to the very node that was added, not just carry the right title.
        QCOMPARE(commands[0].element, FakeAccessibility::element(window));
    }

    void newWithASubmenuOfKinds()
    {
        QtApp app;
        // The parent shows the key of its first kind, as some apps do, which is what keeps it.
        const QString item = app.item("New", "Ctrl+N");
        const QString popup = app.a.add(item, "", Role::Menu);
        app.a.add(popup, "Text Document", Role::MenuItem);
        app.a.add(popup, "Spreadsheet", Role::MenuItem, "Ctrl+N");
        // Only one level: the kinds' own submenus are not read.
        const QString deep = app.a.add(popup, "Template", Role::MenuItem);
        app.a.add(app.a.add(deep, "", Role::Menu), "Letter", Role::MenuItem);
        // "Letter" must be absent: if the second level were read, the text would end in "Template
        // ▸ Letter".
        QCOMPARE(titles(AppCommands::newCommands(42, app.a)), QStringList{"New ▸ Text Document, Spreadsheet, Template"});
        // The item of such a command is a submenu whose items press the kinds.
        const MenuItem menu = AppCommands::menuItem(AppCommands::newCommands(42, app.a).first(), platform::RunningApp{});
        QCOMPARE(menu.kind, MenuItem::Kind::submenu);
        QCOMPARE(menu.children.size(), 3);
        // Child 1 is Spreadsheet. Its action only has to be set; it is not run here.
        QVERIFY(menu.children[1].action);
        QVERIFY(!menu.children[1].keepsRingOpen);
    }

    void whichMenuIsFile_data()
    {
        QTest::addColumn<QStringList>("menus");
        QTest::addColumn<QString>("expected"); // the title of the menu read
        // File stands second in this row and the next two, so taking the first menu would fail.
        // The mnemonic marks belong to the title as exposed and must not hinder the match.
        QTest::newRow("English") << QStringList{"Edit", "&File"} << "&File";
        QTest::newRow("German") << QStringList{"Bearbeiten", "_Datei"} << "_Datei";
        QTest::newRow("Japanese with its mnemonic") << QStringList{"編集(E)", "ファイル(F)"} << "ファイル(F)";
        QTest::newRow("no File menu: the first") << QStringList{"Game", "Help"} << "Game";
    }
    void whichMenuIsFile()
    {
        QFETCH(QStringList, menus);
        QFETCH(QString, expected);
        FakeAccessibility a;
        const QString app = a.add({}, "app", Role::Application);
        a.apps.insert(7, app);
        // GTK's shape: menu bar → menu (the title and the items in one) → items.
        const QString bar = a.add(a.add(app, "w", Role::Window), "", Role::MenuBar);
        // Each menu gets one item that carries the menu's own title, so the single title returned
        // tells which menu was read. "New Window" is in each of them, so the filter lets it
        // through in all the rows.
        for (const QString &title : menus)
            a.add(a.add(bar, title, Role::Menu), "New Window in " + title, Role::MenuItem);
        QCOMPARE(titles(AppCommands::newCommands(7, a)), QStringList{"New Window in " + expected});
    }

    void appsThatExposeNothing()
    {
        // The cases stop at different depths: no app under the id, a menu bar without menus, and a
        // File popup without items.
        FakeAccessibility none;
        QVERIFY(AppCommands::newCommands(42, none).isEmpty());
        QtApp noMenus(QStringList{});
        QVERIFY(AppCommands::newCommands(42, noMenus.a).isEmpty());
        QtApp emptyFile;
        QVERIFY(AppCommands::newCommands(42, emptyFile.a).isEmpty());
        QVERIFY(AppCommands::newCommands(43, emptyFile.a).isEmpty()); // another process
    }

    void aHungAppCostsOneRequest()
    {
        // What reading up to the File menu's items costs, with no items at all.
        QtApp empty;
        // The result is dropped, as only the number of requests counts.
        AppCommands::newCommands(42, empty.a);
        const int base = empty.a.requests;
        QtApp app;
        for (int i = 0; i < 10; ++i)
            app.item(QStringLiteral("New Window %1").arg(i), "Ctrl+N");
        // The first item does not answer (a request that timed out): nothing more is asked after it.
        app.a.unreadable << app.a.nodes[app.file].children.first();
        // Nine readable matches follow the silent item, yet the list is empty: the reading stops
        // instead of going on to them. The one request above the base is the one that failed.
        QVERIFY(AppCommands::newCommands(42, app.a).isEmpty());
        QCOMPARE(app.a.requests, base + 1);
    }

    void ctrlN_data()
    {
        QTest::addColumn<QString>("keys");
        QTest::addColumn<bool>("isCtrlN");
        // Letter case does not matter in either spelling, but Ctrl must be there and Shift must
        // not.
        QTest::newRow("Qt") << "Ctrl+N" << true;
        QTest::newRow("Qt lower case") << "ctrl+n" << true;
        QTest::newRow("GTK control") << "<Control>n" << true;
        QTest::newRow("GTK primary") << "<Primary>N" << true;
        QTest::newRow("with shift") << "Ctrl+Shift+N" << false;
        QTest::newRow("GTK with shift") << "<Shift><Control>n" << false;
        QTest::newRow("other letter") << "Ctrl+M" << false;
        QTest::newRow("alone") << "N" << false;
        QTest::newRow("none") << "" << false;
    }
    void ctrlN()
    {
        QFETCH(QString, keys);
        QFETCH(bool, isCtrlN);
        QCOMPARE(AppCommands::isCtrlN(keys), isCtrlN);
    }

    void pressWaitsForTheAppToComeForward_data()
    {
        QTest::addColumn<int>("frontAfterMs"); // -1: never
        QTest::addColumn<int>("pressedAtMs");
        QTest::newRow("already in front") << 0 << 0;
        QTest::newRow("in front after 0.3 s: the first try after") << 300 << 300;
        // Together the rows fit checks 50 ms apart: at 300 ms the app is not yet in front, so the
        // check at 350 ms is the first to see it. Forty such waits make the 2000 ms of the last
        // row, where the press is sent all the same.
        QTest::newRow("in front after 0.32 s") << 320 << 350;
        QTest::newRow("never: after the last of 40 tries") << -1 << 2000;
    }
    void pressWaitsForTheAppToComeForward()
    {
        QFETCH(int, frontAfterMs);
        QFETCH(int, pressedAtMs);
        // A pretend clock in milliseconds, moved on only by the loop below, so the two seconds of
        // the last row cost no real time.
        qint64 now = 0;
        // Timers run in the order they were added. That is also the order they are due as long as
        // one is waiting at a time.
        QList<std::pair<qint64, std::function<void()>>> timers;
        // Empty means never pressed, which must differ from pressed at 0, the result the first row
        // expects.
        std::optional<qint64> pressedAt;
        AppCommands::PressServices s;
        s.isFrontmost = [&](const platform::RunningApp &) { return frontAfterMs >= 0 && now >= frontAfterMs; };
        s.isSelfFrontmost = [] { return false; };
        s.schedule = [&](int ms, std::function<void()> then) { timers.push_back({now + ms, std::move(then)}); };
        s.press = [&](const platform::Accessibility::Element &) { pressedAt = now; };
        AppCommands::press({}, platform::RunningApp{}, AppCommands::pressTries, s);
        while (!timers.isEmpty()) {
            auto [due, then] = timers.takeFirst();
            // The clock moves before the callback runs, so that its check for the front app, and
            // any timer it adds, see the new time.
            now = due;
            then();
        }
        QCOMPARE(pressedAt, std::optional<qint64>(pressedAtMs));
    }

    void notPressedWhileWeAreInFront()
    {
        int tries = 0;
        bool pressed = false;
        AppCommands::PressServices s;
        s.isFrontmost = [](const platform::RunningApp &) { return true; };
        // We count as being in front until three waits have been asked for, although the app
        // reports itself in front from the start.
        s.isSelfFrontmost = [&] { return tries < 3; };
        s.schedule = [&](int, std::function<void()> then) {
            // Counted before the callback, which runs at once inside this call and asks
            // isSelfFrontmost again. The checks see 0, 1, 2 and then 3 tries, and the last one
            // lets the press through.
            ++tries;
            then();
        };
        s.press = [&](const platform::Accessibility::Element &) { pressed = true; };
        AppCommands::press({}, platform::RunningApp{}, AppCommands::pressTries, s);
        QVERIFY(pressed);
        QCOMPARE(tries, 3);
    }
};

ONDREL_TEST(AppCommandsTest)
#include "tst_appcommands.moc"
