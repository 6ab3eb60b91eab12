// The status menu's rows, its hints and the conflict rows that appear when it opens.
#include "app/statusmenu.h"

#include "temphome.h"
#include "testrunner.h"

#include <QAction>
#include <QMenu>
#include <QTest>

namespace {

// Turns the menu into a list of strings, with a dash for each separator, so a single comparison
// covers texts, order and grouping. Separators therefore count as rows: the plain menu has 9, made
// of 7 entries and 2 separators.
QStringList rows(const QMenu &menu)
{
    QStringList titles;
    for (const QAction *action : menu.actions())
        titles << (action->isSeparator() ? QStringLiteral("—") : action->text());
    return titles;
}

// Stands in for the rest of the application: it supplies the shortcut state the menu asks for and
// notes which action was chosen. The callbacks built here capture this, so the fixture has to
// outlive its menu and stay at the same address. The tests declare it before the menu for that
// reason.
struct Fixture {
    TempHome home;
    std::optional<Shortcut> registered;
    std::optional<Shortcut> unavailable;
    std::optional<QString> conflict;
    QStringList chosen;
    bool updates = false;

    // The updates flag is read once, here, so it must be set before the call. The three optionals
    // are read afresh on each callback, so a test may change them later and then ask the menu to
    // refresh.
    std::unique_ptr<StatusMenu> make()
    {
        StatusMenu::Actions actions;
        // Only the pointer to the name is kept, which is enough because string literals last as
        // long as the program.
        auto record = [this](const char *name) { return [this, name] { chosen << QString::fromLatin1(name); }; };
        actions.showRing = record("ring");
        actions.showSettings = record("settings");
        actions.showWelcome = record("welcome");
        actions.showAbout = record("about");
        if (updates)
            actions.checkForUpdates = record("updates");
        actions.chooseShortcut = record("choose");
        actions.quit = record("quit");
        StatusMenu::Shortcuts shortcuts;
        shortcuts.registered = [this] { return registered; };
        shortcuts.unavailable = [this] { return unavailable; };
        shortcuts.conflict = [this](const Shortcut &) { return conflict; };
        return std::make_unique<StatusMenu>(actions, shortcuts);
    }
};

} // namespace

class StatusMenuTest final : public QObject {
    Q_OBJECT

private slots:
    void rowsAndHints()
    {
        Fixture f;
        // The label holds ⌘K while the rows are expected to say Super+K, so the menu may not print
        // a stored label unchanged.
        f.registered = Shortcut{40, 256, QStringLiteral("⌘K")};
        auto menu = f.make();
        QCOMPARE(rows(*menu->menu()), QStringList({"Hold Super+K, flick to an app, release", "Tap Super+K to keep the ring open", "—",
                                                   "Show Ring", "Settings…", "Welcome Guide…", "About Ondrel", "—",
                                                   "Quit Ondrel"}));
        QVERIFY(!menu->menu()->actions()[0]->isEnabled());
        QCOMPARE(menu->menu()->actions()[4]->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_Comma));
        menu->menu()->actions()[5]->trigger();
        QCOMPARE(f.chosen, QStringList{"welcome"});

        // Nothing installed: the stored (here the standard) shortcut is named.
        f.registered.reset();
        // Resetting the optional tells the menu nothing. The new text can be expected only after
        // this call.
        menu->refreshHints();
        QCOMPARE(menu->menu()->actions()[0]->text(), QStringLiteral("Hold Ctrl+Alt+Space, flick to an app, release"));

        Fixture withUpdates;
        withUpdates.updates = true;
        QVERIFY(rows(*withUpdates.make()->menu()).contains(QStringLiteral("Check for Updates…")));
    }

    void conflictRowsOnceAndGoneWhenFree()
    {
        Fixture f;
        f.conflict = QStringLiteral("Ctrl+Alt+Space may also open the window menu.");
        auto menu = f.make();
        menu->refreshConflictItems();
        menu->refreshConflictItems(); // opened twice: the rows once
        QStringList shown = rows(*menu->menu());
        // The conflict block brings its own separator, which pushes the first hint from index 0 to
        // index 3.
        QCOMPARE(shown.mid(0, 4), QStringList({"Ctrl+Alt+Space may also open the window menu.", "Choose Another Shortcut…", "—",
                                               "Hold Ctrl+Alt+Space, flick to an app, release"}));
        QCOMPARE(shown.count(QStringLiteral("Choose Another Shortcut…")), 1);
        QVERIFY(!menu->menu()->actions()[0]->icon().isNull());
        menu->menu()->actions()[1]->trigger();
        QCOMPARE(f.chosen, QStringList{"choose"});

        f.conflict.reset();
        menu->refreshConflictItems();
        // The three conflict rows, separator included, are gone again: 12 rows go back to 9.
        QCOMPARE(rows(*menu->menu()).size(), 9);
    }

    // The mend: a shortcut that could not be installed at all is named, not only logged.
    void unavailableShortcutIsShown()
    {
        Fixture f;
        // The conflict text stays empty, so the warning below can come only from the unavailable
        // shortcut.
        f.unavailable = Shortcut::standard();
        auto menu = f.make();
        menu->refreshConflictItems();
        QCOMPARE(rows(*menu->menu()).mid(0, 2),
                 QStringList({"Ctrl+Alt+Space is taken by another app.", "Choose Another Shortcut…"}));
    }
};

ONDREL_TEST(StatusMenuTest)
#include "tst_statusmenu.moc"
