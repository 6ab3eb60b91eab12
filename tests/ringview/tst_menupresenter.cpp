/*
 * Turns a small menu model into a QMenu through the presenter and checks its entries, the swap of
 * alternate items under Alt, and what a choice or a dismissal does. The model's actions and, where
 * a choice is tested, the callback given to exec write to one log, so a test can compare what ran
 * and in which order. Menus are read back as lines of text, and keys go straight to the widgets.
 */
#include "ringview/menupresenter.h"

#include "testrunner.h"

#include <QAction>
#include <QKeyEvent>
#include <QMenu>
#include <QTest>
#include <QTimer>

namespace {

// The functions it hands out hold a pointer to this log, so it must outlive the model and stay at
// the same address.
struct Log {
    QStringList events;
    std::function<void()> note(const QString &what)
    {
        return [this, what] { events << what; };
    }
};

// Tests find entries by position: 2 is a separator, 3 the submenu, 6 Quit and 7 its alternate. An
// entry inserted earlier shifts them.
MenuModel sample(Log &log)
{
    MenuItem on = MenuItem::command("Inbox", log.note("Inbox"));
    on.state = MenuItem::State::on;
    MenuItem mixed = MenuItem::command("Draft", log.note("Draft"));
    mixed.state = MenuItem::State::mixed;
    // The empty action alone is expected to make this entry disabled; no flag is set for it.
    MenuItem disabled = MenuItem::command("Nothing", {});
    MenuItem force = MenuItem::command("Force Quit", log.note("Force Quit"), true);
    force.isAlternate = true;
    return {on,
            mixed,
            MenuItem::separator(),
            MenuItem::submenu("Options", {MenuItem::command("Keep on Ring", log.note("Keep"), true),
                                          MenuItem::command("Show in Folder", log.note("Show"))}),
            disabled,
            MenuItem::separator(),
            MenuItem::command("Quit", log.note("Quit"), true),
            force};
}

// One line per top-level action, submenus folded into their parent's line, so line numbers match
// action positions.
QStringList describe(const QMenu *menu)
{
    QStringList lines;
    for (const QAction *a : menu->actions()) {
        if (a->isSeparator()) {
            lines << "----";
            continue;
        }
        QString line = a->text();
        if (a->isChecked())
            line += " [on]";
        // The mixed state is expected to appear here, as an icon without a check mark.
        if (!a->icon().isNull())
            line += " [icon]";
        if (!a->isEnabled() && a->isVisible()) // Qt reports hidden actions as disabled too
            line += " [disabled]";
        if (!a->isVisible())
            line += " [hidden]";
        if (a->menu())
            line += " > " + describe(a->menu()).join(", ");
        lines << line;
    }
    return lines;
}

// sendEvent delivers before it returns, so callers can read the changed menu at once.
void pressAlt(QMenu *menu, bool down)
{
    QKeyEvent event(down ? QEvent::KeyPress : QEvent::KeyRelease, Qt::Key_Alt,
                    down ? Qt::AltModifier : Qt::NoModifier);
    QCoreApplication::sendEvent(menu, &event);
}

} // namespace

class MenuPresenterTest final : public QObject {
    Q_OBJECT

private slots:
    void rendersTheModel()
    {
        Log log;
        const MenuModel model = sample(log);
        MenuPresenter presenter(model);
        QCOMPARE(describe(presenter.menu()),
                 (QStringList{"Inbox [on]", "Draft [icon]", "----",
                              "Options > Keep on Ring, Show in Folder", "Nothing [disabled]", "----", "Quit",
                              "Force Quit [hidden]"}));
        QCOMPARE(presenter.item(presenter.menu()->actions().at(6))->title, QStringLiteral("Quit"));
        QVERIFY(!presenter.item(presenter.menu()->actions().at(2))); // a separator
    }

    void altShowsTheAlternateInPlaceOfItsItem()
    {
        Log log;
        const MenuModel model = sample(log);
        MenuPresenter presenter(model);
        QMenu *menu = presenter.menu();
        pressAlt(menu, true);
        QCOMPARE(describe(menu).mid(6), (QStringList{"Quit [hidden]", "Force Quit"}));
        // Alt reaches a submenu when it has the keyboard.
        pressAlt(menu->actions().at(3)->menu(), false);
        QCOMPARE(describe(menu).mid(6), (QStringList{"Quit", "Force Quit [hidden]"}));
    }

    void choosingRunsTheActionAfterTheCaller()
    {
        Log log;
        const MenuModel model = sample(log);
        MenuPresenter presenter(model);
        QMenu *menu = presenter.menu();
        // Chosen with the keyboard: up from the top wraps to the last visible item, Quit.
        QTimer::singleShot(0, menu, [menu] {
            // exec blocks in its own event loop, so these keys are queued beforehand and arrive
            // once that loop runs.
            QTest::keyClick(menu, Qt::Key_Up);
            QTest::keyClick(menu, Qt::Key_Return);
        });
        const MenuPresenter::Outcome outcome =
            presenter.exec(QPoint(100, 100), [&](bool keeps) { log.events << (keeps ? "keep" : "close"); });
        QVERIFY(outcome.chosen);
        QVERIFY(outcome.keepsRingOpen);
        // The callback learns whether the ring stays open before the action runs: "keep" comes
        // from the true passed for Quit in the model.
        QCOMPARE(log.events, (QStringList{"keep", "Quit"}));
    }

    void dismissingRunsNothing()
    {
        Log log;
        const MenuModel model = sample(log);
        MenuPresenter presenter(model);
        QMenu *menu = presenter.menu();
        QTimer::singleShot(0, menu, [menu] { QTest::keyClick(menu, Qt::Key_Escape); });
        bool asked = false;
        const MenuPresenter::Outcome outcome = presenter.exec(QPoint(100, 100), [&](bool) { asked = true; });
        QVERIFY(!outcome.chosen);
        // A dismissal must not reach the callback either, not even with false.
        QVERIFY(!asked);
        QVERIFY(log.events.isEmpty());
    }
};

ONDREL_TEST(MenuPresenterTest)
#include "tst_menupresenter.moc"
