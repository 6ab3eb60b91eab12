// The interactions on the open ring driven through the controller: keys and search, a right-click menu
// that starts naming, and an icon drag that stores a new order. Fake services throughout.
#include "controllerfixture.h"
#include "testrunner.h"

#include <QKeyEvent>
#include <QTest>

namespace {

// The interactions' services, recording what they are asked to do.
struct Interactions {
    QStringList calls;
    QStringList choose; // the path of the item the next menu chooses; empty: dismiss it
    QStringList shown;  // the titles of each menu shown, top level
    std::vector<IconDrags::Store> stored;

    // The closures capture this, so the object must stay at one address and live for as long as
    // they may be called. It starts from the inert inputs and replaces what these tests touch with
    // answers of nothing found, success, or a recorded call.
    RingInteractions set()
    {
        RingInteractions s = RingControllerInputs::inert().interactions;
        auto &m = s.menus;
        m.ringItems = [] { return std::vector<RingItem>{}; };
        m.shortcutNames = [] { return QStringList{}; };
        m.clipboardText = [] { return QString(); };
        m.appSet = [] { return AppSet::pinnedAndOpen; };
        m.pinnedShows = [](const QUrl &) { return false; };
        m.appsForFile = [](const QUrl &) { return QList<ContextMenus::OpenWithApp>{}; };
        m.addItem = [this](const RingItem &item, const std::optional<QString> &) { calls << "add " + item.name; };
        m.removeItem = [this](const RingItem &item, const std::optional<QString> &) { calls << "remove " + item.name; };
        m.renameItem = [](const RingItem &, const QString &) {};
        m.addDropped = [](const QUrl &) {};
        m.openItem = [](const RingItem &) {};
        m.editShortcut = [](const QString &) {};
        m.open = [](const QUrl &) {};
        m.reveal = [](const QUrl &) {};
        m.openWith = [](const QUrl &, const QUrl &) {};
        m.copyFile = [](const QUrl &) {};
        m.trashFile = [](const QUrl &) { return true; };
        m.beep = [this] { calls << "beep"; };
        m.adoptPinned = [] { return false; };
        m.pin = [](const QUrl &) {};
        m.unpin = [](const QUrl &) {};
        m.raiseWindow = [](const WindowInfo &, const platform::RunningApp &) {};
        m.minimize = [](const WindowInfo &) { return true; };
        m.closeWindow = [](const WindowInfo &) { return true; };
        s.drops.beep = [this] { calls << "beep"; };
        // The first closure answers true, the second records the order a drag asks to keep, and
        // the third names the app set. Drags are told dockAndOpen although the menus above are
        // told pinnedAndOpen.
        s.stores = {[] { return true; }, [this](const IconDrags::Store &store) { stored.push_back(store); },
                    [] { return AppSet::dockAndOpen; }};
        s.installedApps = [] { return std::vector<AppSearch::Candidate>{}; };
        // Plays the user at a menu: it notes the titles, follows choose down the submenus and runs
        // the actions, all before it returns. With choose empty nothing runs, which is how a
        // dismissed menu looks to the caller.
        s.popUpMenu = [this](const MenuModel &model) {
            QStringList titles;
            for (const MenuItem &item : model)
                titles << (item.kind == MenuItem::Kind::separator ? QStringLiteral("-") : item.title);
            shown << titles.join(" · ");
            const MenuModel *level = &model;
            // Titles are matched one level at a time: with A and B in choose, A is sought at the
            // top and B among A's children. A title that is not there is passed over and the level
            // stays, so a misspelt one shows up only in later checks.
            for (const QString &title : std::as_const(choose)) {
                for (const MenuItem &item : *level) {
                    if (item.title != title)
                        continue;
                    // An item that only opens a submenu may carry no action, and calling an empty
                    // std::function would throw.
                    if (item.action)
                        item.action();
                    level = &item.children;
                    break;
                }
            }
        };
        return s;
    }
    // These interactions, an app menu of one item, and loads that run at once.
    void install(RingControllerInputs &in)
    {
        // set() gives a whole new interactions value, so the app menu has to be put in after it.
        in.interactions = set();
        in.interactions.appMenu = [](const RingApp &app, const std::optional<QList<WindowInfo>> &) {
            return MenuModel{MenuItem::command("Quit " + app.name, [] {}, true)};
        };
        // Both halves run in the caller's thread, background first because main may use what it
        // produced. Tests can check the result on the next line without an event loop.
        in.runner = [](std::function<void()> background, std::function<void()> main, bool) {
            background();
            main();
        };
    }
};

// Sends the press straight through the view's signal, with no focus, window or release involved.
// qtKey and text are independent, so a caller can type any text with one key code.
void key(RingController &c, int qtKey, const QString &text = {}, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    // Lives on the stack, so the slots must run inside the emit; a queued one would get a dangling
    // pointer.
    QKeyEvent event(QEvent::KeyPress, qtKey, modifiers, text);
    emit c.view()->keyPressed(&event);
}

} // namespace

class InteractionScenarioTest final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void typingSearchesTheRing()
    {
        ControllerFixture f;
        f.contents.apps[2].name = QStringLiteral("Mail");
        f.contents.apps[4].name = QStringLiteral("Maps");
        Interactions i;
        RingController &c = f.make([&i](RingControllerInputs &in) { i.install(in); });
        c.triggerDown();
        QCOMPARE(c.state().mode, RingMode::holding);
        key(c, Qt::Key_Space, " ");
        QVERIFY(queryOf(c.state()).isEmpty()); // a space starts no search
        key(c, Qt::Key_M, "M");
        QCOMPARE(c.state().mode, RingMode::sticky);      // typing keeps the ring open
        key(c, Qt::Key_A, "a");
        QCOMPARE(queryOf(c.state()), QStringLiteral("Ma")); // as typed; the search ignores case
        QCOMPARE(f.selection(), std::optional(RingSelection::slot(2)));
        // Dimming follows the match, not the selection: slot 0 dims, while Maps in slot 4 stays
        // bright though Mail is selected.
        QVERIFY(c.view()->state().dimmedApps.contains(0) && !c.view()->state().dimmedApps.contains(4));
        key(c, Qt::Key_Tab);
        QCOMPARE(f.selection(), std::optional(RingSelection::slot(4)));
        key(c, Qt::Key_Tab);
        QCOMPARE(f.selection(), std::optional(RingSelection::slot(2))); // wraps
        // Two presses take back a and then M. With the query empty nothing is dimmed or selected
        // any more, so the next arrow begins from no selection.
        key(c, Qt::Key_Backspace);
        key(c, Qt::Key_Backspace);
        QVERIFY(queryOf(c.state()).isEmpty());
        QVERIFY(c.view()->state().dimmedApps.isEmpty());
        QVERIFY(!f.selection());
        key(c, Qt::Key_Right); // the first arrow: slot 0 (no previous or frontmost app)
        QCOMPARE(f.selection(), std::optional(RingSelection::slot(0)));
        key(c, Qt::Key_Left);
        QCOMPARE(f.selection(), std::optional(RingSelection::slot(5)));
        key(c, Qt::Key_Return);
        QCOMPARE(c.state().mode, RingMode::hidden);
        QVERIFY(f.calls.contains("open App5"));
    }

    void middleMenuStartsNaming()
    {
        ControllerFixture f;
        Interactions i;
        RingController &c = f.make([&i](RingControllerInputs &in) { i.install(in); });
        c.openSticky();
        // Set before the click, because the menu closure makes the choice while rightClicked is
        // still being emitted.
        i.choose = {QStringLiteral("New Collection…")};
        f.mouse = f.center(); // the ring's empty middle
        emit c.view()->rightClicked();
        QCOMPARE(i.shown.size(), 1);
        QVERIFY(i.shown.first().startsWith("New Collection… · "));
        QVERIFY(!c.state().menuUp());
        QVERIFY(c.state().naming());
        QCOMPARE(c.state().naming()->text, QString());
        // The code stays Key_A for the whole word; naming takes the letters from the event's text.
        for (const char *letter : {"W", "o", "r", "k"})
            key(c, Qt::Key_A, QString::fromLatin1(letter));
        QCOMPARE(c.view()->state().namingText, std::optional<QString>(QStringLiteral("Work")));
        // Pressing Control by itself must neither end naming nor change the text, or the Return
        // after it would not add Work.
        key(c, Qt::Key_Control, {}, Qt::ControlModifier);
        key(c, Qt::Key_Return);
        QCOMPARE(i.calls, QStringList{"add Work"});
        QVERIFY(!c.state().naming());
        QCOMPARE(c.state().mode, RingMode::sticky);
    }

    void dismissedMenuLeavesTheRingSticky()
    {
        ControllerFixture f;
        Interactions i;
        RingController &c = f.make([&i](RingControllerInputs &in) { i.install(in); });
        // triggerDown leaves the ring in holding, so the sticky mode checked after the menu is a
        // change and not the starting mode.
        c.triggerDown();
        f.moveTo(f.towards(1, f.layout().radius));
        QCOMPARE(f.selection(), std::optional(RingSelection::slot(1)));
        emit c.view()->rightClicked();
        QCOMPARE(i.shown, QStringList{"Quit App1"});
        QCOMPARE(c.state().mode, RingMode::sticky);
        // Outside the ring with nothing selected a right click closes it.
        f.moveTo(f.towards(1, f.layout().outerRadius() + 100));
        QVERIFY(!f.selection());
        emit c.view()->rightClicked();
        QCOMPARE(c.state().mode, RingMode::hidden);
    }

    void iconDragStoresTheNewOrder()
    {
        ControllerFixture f;
        // Set before make, since the stored order names the apps by path and the checks at the end
        // expect these.
        for (size_t n = 0; n < f.contents.apps.size(); ++n)
            f.contents.apps[n].url = QUrl::fromLocalFile(QStringLiteral("/apps/app%1.desktop").arg(n));
        Interactions i;
        RingController &c = f.make([&i](RingControllerInputs &in) { i.install(in); });
        c.openSticky();
        f.moveTo(f.towards(0, f.layout().radius));
        QCOMPARE(f.selection(), std::optional(RingSelection::slot(0)));
        emit c.view()->pressed();
        QVERIFY(c.state().pressing());
        // Three units each way is about 4.2 from the press, too little to start a drag.
        f.moveTo(f.towards(0, f.layout().radius) + geo::Point(3, 3)); // a click still
        QVERIFY(!c.view()->state().iconDrag);
        f.moveTo(f.towards(2, f.layout().radius));
        QVERIFY(c.view()->state().iconDrag);
        QCOMPARE(c.view()->state().iconDrag->to, std::optional<int>(2));
        emit c.view()->released();
        QCOMPARE(i.stored.size(), size_t(1)); // the adopt goes to its own closure
        // get_if gives null for another kind of store, and QVERIFY leaves the test before the
        // pointer is used.
        const auto *reorder = std::get_if<IconDrags::ReorderPinned>(&i.stored.front());
        QVERIFY(reorder);
        QCOMPARE(reorder->moved, QStringLiteral("/apps/app0.desktop"));
        // Taking index 0 out and putting it in at 2 turns 0, 1, 2 into 1, 2, 0; only the first
        // three entries are compared.
        QCOMPARE(reorder->order.mid(0, 3), QStringList({"/apps/app1.desktop", "/apps/app2.desktop", "/apps/app0.desktop"}));
        QCOMPARE(c.view()->state().notice, std::optional(IconDrags::adoptNotice()));
        QCOMPARE(c.state().mode, RingMode::sticky);
    }
};

ONDREL_TEST(InteractionScenarioTest)
#include "tst_interactionscenarios.moc"
