/*
 * Checks the context menus of the ring's middle, its slots, its chips and the members of a
 * collection. `Recorder` supplies the services a menu is built from and writes the calls it
 * receives as lines in one list. A menu's content is compared as text through `outline()`; its
 * effect is tested by `choose()`, which triggers an item and then passes the menu's choice to
 * `finish()`. Because services, follow-ups and hooks share that list, a comparison checks the
 * order of the steps as well as the steps themselves.
 */
#include "controller/contextmenus.h"
#include "ringfixtures.h"
#include "testrunner.h"

#include <QTest>

using namespace ringfixtures;
using namespace ContextMenus;

namespace {

// The menu's titles: "-" for a separator, "Title▸[…]" for a submenu, "(Title)" for a disabled item.
QString outline(const MenuModel &model)
{
    // Submenus recurse, so {Add Shortcut: Resize, Zip} becomes "Add Shortcut▸[Resize · Zip]". Only
    // plain commands show whether they are enabled; a submenu is written the same either way.
    QStringList parts;
    for (const MenuItem &item : model) {
        if (item.kind == MenuItem::Kind::separator)
            parts << QStringLiteral("-");
        else if (item.kind == MenuItem::Kind::submenu)
            parts << item.title + "▸[" + outline(item.children) + "]";
        else
            parts << (item.enabled ? item.title : "(" + item.title + ")");
    }
    return parts.join(QStringLiteral(" · "));
}

// Follows `path` one title per level and returns a pointer into `model`, so the model must outlive
// the result. The path must hold at least one title.
const MenuItem *find(const MenuModel &model, const QStringList &path)
{
    for (const MenuItem &item : model) {
        if (item.title != path.first())
            continue;
        // The first item with a matching title settles the search: if the rest of the path is not
        // below it, later items of the same title are not tried.
        return path.size() == 1 ? &item : find(item.children, path.mid(1));
    }
    return nullptr;
}

// Records every service call; the menus' reads answer from its fields.
struct Recorder {
    QStringList calls;
    std::vector<RingItem> items;
    QStringList shortcuts;
    QString clipboard;
    AppSet set = AppSet::pinnedAndOpen;
    bool pinned = false;
    QList<OpenWithApp> openWith;
    bool trashes = true;
    // Shared by `minimize` and `closeWindow`: false makes both report failure, though the call is
    // still recorded.
    bool windowsObey = true;
    std::function<void(const QString &)> naming; // the prompt's done, once naming started

    // The lambdas hold `this`, so the recorder must outlive the menus made from these services.
    // They read the fields when called, which lets a test change a field between two menus without
    // rebuilding anything else.
    Services services()
    {
        Services s;
        s.ringItems = [this] { return items; };
        s.shortcutNames = [this] { return shortcuts; };
        s.clipboardText = [this] { return clipboard; };
        s.appSet = [this] { return set; };
        s.pinnedShows = [this](const QUrl &) { return pinned; };
        s.appsForFile = [this](const QUrl &) { return openWith; };
        s.ring.appMenu = [this](const RingApp &app) {
            // The trailing true marks Quit as an item that keeps the ring open: choosing it is
            // expected to give "quit Mail" and "reload", without "close ring".
            return MenuModel{MenuItem::command("Quit " + app.name, [this, app] { calls << "quit " + app.name; }, true),
                             MenuItem::command("Open " + app.name, [this, app] { calls << "open app " + app.name; })};
        };
        // Members are written in brackets and a missing container as "top", so a new collection
        // holding one site reads "add Reading[Site] to top".
        s.addItem = [this](const RingItem &item, const std::optional<QString> &c) {
            QStringList members;
            for (const RingItem &m : item.members.value_or(std::vector<RingItem>{}))
                members << m.name;
            calls << "add " + item.name + (members.isEmpty() ? QString() : "[" + members.join(',') + "]") + " to " + c.value_or("top");
        };
        s.removeItem = [this](const RingItem &item, const std::optional<QString> &c) { calls << "remove " + item.name + " from " + c.value_or("top"); };
        s.renameItem = [this](const RingItem &item, const QString &name) { calls << "rename " + item.name + " " + name; };
        s.addDropped = [this](const QUrl &url) { calls << "add dropped " + url.toString(); };
        s.openItem = [this](const RingItem &item) { calls << "open item " + item.name; };
        s.editShortcut = [this](const QString &name) { calls << "edit " + name; };
        s.open = [this](const QUrl &url) { calls << "open " + url.toLocalFile(); };
        s.reveal = [this](const QUrl &url) { calls << "reveal " + url.toLocalFile(); };
        s.openWith = [this](const QUrl &file, const QUrl &app) { calls << "open " + file.fileName() + " with " + app.fileName(); };
        s.copyFile = [this](const QUrl &url) { calls << "copy " + url.fileName(); };
        s.trashFile = [this](const QUrl &url) { calls << "trash " + url.fileName(); return trashes; };
        s.beep = [this] { calls << "beep"; };
        // Returns true only when this call made the switch. It also changes `set`, so the hook
        // that reads the set after the action sees the new value.
        s.adoptPinned = [this] {
            calls << "adopt";
            const bool switched = set == AppSet::dockAndOpen;
            if (switched)
                set = AppSet::pinnedAndOpen;
            return switched;
        };
        s.pin = [this](const QUrl &url) { calls << "pin " + url.toLocalFile(); };
        s.unpin = [this](const QUrl &url) { calls << "unpin " + url.toLocalFile(); };
        s.ring.openSettings = [this] { calls << "settings"; };
        // Keeps the prompt's callback instead of running it; the test later plays the user by
        // calling `naming` with the typed name.
        s.ring.startNaming = [this](const QString &text, std::function<void(const QString &)> done) {
            calls << "naming '" + text + "'";
            naming = std::move(done);
        };
        s.raiseWindow = [this](const WindowInfo &w, const platform::RunningApp &) { calls << "raise " + w.title; };
        s.minimize = [this](const WindowInfo &w) { calls << "minimize " + w.title; return windowsObey; };
        s.closeWindow = [this](const WindowInfo &w) { calls << "close " + w.title; return windowsObey; };
        return s;
    }
    ChipFollowUps followUps()
    {
        // Filled by position, so the order must match the members of `ChipFollowUps`: window gone,
        // file gone, fan again, show a collection.
        return {[this](const WindowInfo &w, bool closed) { calls << (closed ? "closed " : "minimized ") + w.title; },
                [this](const QUrl &file) { calls << "forget " + file.fileName(); },
                [this] { calls << "refan"; },
                [this](const QString &c) { calls << "show " + c; }};
    }
    FinishHooks hooks()
    {
        // The third hook answers whether a name prompt has begun. It stays true until `naming` is
        // cleared, so a test that goes on with another choice must reset it first.
        return {[this] { calls << "close ring"; }, [this] { calls << "reload"; }, [this] { return bool(naming); },
                [this] { return set; }, [this](const QString &notice) { calls << "notice " + notice; }};
    }
    // Chooses the item at `path` and finishes once the menu has closed.
    void choose(const Menu &menu, const QStringList &path)
    {
        const MenuItem *item = find(menu.model, path);
        // Leaves the helper before a null item or an empty action is used, and prints the path
        // that led nowhere.
        QVERIFY2(item && item->action, qPrintable(path.join("▸")));
        item->action();
        // The action may only note the choice; closing the ring belongs to `finish()`, which
        // therefore has to come second.
        QVERIFY2(!calls.contains("close ring"), "nothing runs while the menu is up");
        finish(*menu.choice, hooks());
    }
};

// Sets the process in `running` as well as in `stagedPID`; the "Show" item of a window chip
// depends on this, as `chipMenus()` checks against a plain `app()`.
RingApp running(const QString &name)
{
    RingApp entry = app(name, 42);
    entry.running = platform::RunningApp{};
    entry.running->pid = 42;
    return entry;
}

} // namespace

// Each test that records calls makes its own `Recorder`, so no calls or settings carry over from
// one test function to the next.
class ContextMenuTest final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void middleMenu()
    {
        Recorder r;
        QCOMPARE(outline(ContextMenus::middleMenu(r.services()).model),
                 "New Collection… · Add Desktops · - · Edit in Settings…"); // no Shortcuts to add: no submenu
        r.shortcuts = {"Resize", "Zip"};
        // With a desktops item already on the ring, "Add Desktops" is no longer offered.
        r.items = {item(RingItem::Kind::desktops, "Desktops", "desktops")};
        // An address without a scheme does not count as a website, so the outline gains no
        // clipboard item.
        r.clipboard = "example.org";
        QCOMPARE(outline(ContextMenus::middleMenu(r.services()).model),
                 "New Collection… · Add Shortcut▸[Resize · Zip] · - · Edit in Settings…");
        r.clipboard = " https://www.example.org/a ";
        const Menu menu = ContextMenus::middleMenu(r.services());
        QCOMPARE(outline(menu.model),
                 "New Collection… · Add Shortcut▸[Resize · Zip] · Add example.org from the Clipboard · - · Edit in Settings…");
        r.choose(menu, {"Add Shortcut", "Zip"});
        QCOMPARE(r.calls, QStringList({"add Zip to top", "reload"}));
    }

    void slotMenus_data()
    {
        // The app set travels as an int and is cast back in `slotMenus()`. An expected "none"
        // stands for a slot that has no menu at all.
        QTest::addColumn<RingApp>("slot");
        QTest::addColumn<int>("set");
        QTest::addColumn<QString>("expected");
        // The submenu lists "Work" because `slotMenus()` puts that collection on the ring; the
        // website beside it there is not a collection and does not appear.
        const QString collections = "Add to Collection▸[Work · - · New Collection…]";
        QTest::newRow("website") << itemSlot(item(RingItem::Kind::website, "Site", "https://s.example")) << 1
                                 << "Open · - · " + collections + " · - · Remove from Ring";
        QTest::newRow("shortcut") << itemSlot(item(RingItem::Kind::shortcut, "Zip", "Zip")) << 1
                                  << "Run · Edit in Shortcuts · - · " + collections + " · - · Remove from Ring";
        QTest::newRow("file") << itemSlot(item(RingItem::Kind::file, "a.txt", "/home/u/a.txt")) << 1
                              << "Open · Show in Folder · - · " + collections + " · - · Remove from Ring";
        // A collection is not offered a place in another collection, and its removal has a title
        // of its own.
        QTest::newRow("collection") << itemSlot(collection("Work", {})) << 1 << "Rename… · - · Remove Collection";
        QTest::newRow("desktops") << itemSlot(item(RingItem::Kind::desktops, "Desktops", "desktops")) << 1
                                  << "Remove from Ring";
        QTest::newRow("app") << app("Mail") << 1 << "Quit Mail · Open Mail · - · " + collections;
        // The recorder's `pinned` is false here, hence "Keep on Ring"; with `openOnly` in the next
        // row neither keeping nor removing is offered.
        QTest::newRow("folder") << folder("F") << 1 << "Open · Show in Folder · - · Keep on Ring";
        QTest::newRow("folder, open apps only") << folder("F") << int(AppSet::openOnly) << "Open · Show in Folder";
        QTest::newRow("Trash") << trash() << 1 << "Open";
        QTest::newRow("overflow") << more(3) << 1 << "none";
        QTest::newRow("actions") << actions(DropActionGroup::tools) << 1 << "none";
    }
    void slotMenus()
    {
        QFETCH(RingApp, slot);
        QFETCH(int, set);
        QFETCH(QString, expected);
        Recorder r;
        r.set = AppSet(set);
        r.items = {collection("Work", {}), item(RingItem::Kind::website, "Site", "https://s.example")};
        const std::optional<Menu> menu = slotMenu(slot, r.services());
        QCOMPARE(menu ? outline(menu->model) : QStringLiteral("none"), expected);
    }

    void chipMenus()
    {
        Recorder r;
        const WindowInfo open{"Report", false, 5, 5};
        const WindowInfo minimized{"Draft", true, 6, 6};
        const RingApp mail = running("Mail");
        // Captures the recorder by reference, so apps added to `openWith` further down show up in
        // the next menu built.
        const auto menu = [&](const WindowChip &chip, const RingApp &slot) {
            const std::optional<Menu> m = chipMenu(chip, slot, r.services(), r.followUps());
            return m ? outline(m->model) : QStringLiteral("none");
        };
        // "Minimize" is left out for a window that is already minimized, and "Show" for a slot
        // without a running process.
        QCOMPARE(menu(WindowChip(open), mail), "Show · - · Minimize · Close Window");
        QCOMPARE(menu(WindowChip(minimized), mail), "Show · - · Close Window");
        QCOMPARE(menu(WindowChip(open), app("Mail")), "Minimize · Close Window");
        // The menu comes from the app in the chip, not from the overflow slot that the chip
        // belongs to.
        QCOMPARE(menu(WindowChip(app("Notes")), more(1)), "Quit Notes · Open Notes");
        QCOMPARE(menu(WindowChip(WindowChip::Reveal{QUrl::fromLocalFile("/home/u/F")}), folder("F")), "Open Folder");
        const QUrl file = QUrl::fromLocalFile("/home/u/F/a.txt");
        QCOMPARE(menu(WindowChip(WindowChip::File{file}), folder("F")), "Open · Show in Folder · Copy · - · Move to Trash");
        // Fourteen apps go in and the submenu must end at "Editor 11", so twelve are listed. The
        // ".desktop" ending of each name is expected to be cut from the title.
        for (int i = 0; i < 14; ++i)
            r.openWith << OpenWithApp{QUrl::fromLocalFile(QStringLiteral("/apps/e%1.desktop").arg(i)), QStringLiteral("Editor %1.desktop").arg(i), {}};
        const QString withApps = menu(WindowChip(WindowChip::File{file}), folder("F"));
        QVERIFY2(withApps.startsWith("Open · Open With▸[Editor 0 · Editor 1 · "), qPrintable(withApps));
        QVERIFY(withApps.contains("Editor 11] · Show in Folder"));
        // These chips get no menu even on a slot whose app is running.
        for (const WindowChip &none : {WindowChip(WindowChip::More{2}), WindowChip(WindowChip::AllowAccess{}),
                                       WindowChip(WindowChip::Action{"toJPEG", "To JPEG", {}}), WindowChip(Desktops::Tile{}),
                                       WindowChip(item(RingItem::Kind::website, "Site", "https://s.example"))})
            QCOMPARE(menu(none, mail), QStringLiteral("none"));
    }

    // Items that close the ring close it first; items that keep it open refresh it after acting.
    void finishing()
    {
        Recorder r;
        r.choose(*slotMenu(trash(), r.services()), {"Open"});
        QCOMPARE(r.calls, QStringList({"close ring", "open /home/u/.local/share/Trash/files"}));

        // The app menu's own items keep or close the ring as they say.
        r.calls.clear();
        r.choose(*slotMenu(app("Mail"), r.services()), {"Quit Mail"});
        QCOMPARE(r.calls, QStringList({"quit Mail", "reload"}));

        // Dismissed: nothing at all.
        r.calls.clear();
        // Nothing was triggered, so `finish()` receives an untouched choice and must call neither
        // a service nor a hook.
        const Menu dismissed = *slotMenu(trash(), r.services());
        finish(*dismissed.choice, r.hooks());
        QVERIFY(r.calls.isEmpty());

        // The switch from the favourites to the user's own list is told.
        r.calls.clear();
        // Removing first adopts the user's own list, which switches `set`, and only then unpins.
        // The notice comes last, after the reload.
        r.set = AppSet::dockAndOpen;
        r.pinned = true;
        r.choose(*slotMenu(folder("F"), r.services()), {"Remove from Ring"});
        QCOMPARE(r.calls, QStringList({"adopt", "unpin /home/u/F", "reload", "notice Now using your own list · Settings → Apps"}));
    }

    void naming()
    {
        Recorder r;
        r.items = {collection("Work", {})};
        // Moving a website into a new collection: the ring waits for the name.
        const RingItem site = item(RingItem::Kind::website, "Site", "https://s.example");
        // Once the prompt has begun, `finish()` must neither close nor reload the ring, so "naming
        // ''" is the only line.
        r.choose(*slotMenu(itemSlot(site), r.services()), {"Add to Collection", "New Collection…"});
        QCOMPARE(r.calls, QStringList({"naming ''"}));
        // The new collection is added with the site already in it before the site leaves the top
        // level.
        r.naming(QStringLiteral("Reading"));
        QCOMPARE(r.calls.mid(1), QStringList({"add Reading[Site] to top", "remove Site from top"}));

        // An app is added to the collection and stays on the ring.
        r.calls.clear();
        // Cleared because the old callback would still report a prompt in progress, and the next
        // choice expects a "reload".
        r.naming = {};
        r.choose(*slotMenu(app("Mail"), r.services()), {"Add to Collection", "Work"});
        // The container key is "collection:" followed by the item's value. No "remove" line
        // follows, unlike for the website above.
        QCOMPARE(r.calls, QStringList({"add Mail to collection:ID-Work", "reload"}));

        r.calls.clear();
        // The prompt starts with the current name, whereas that for a new collection starts empty.
        r.choose(*slotMenu(itemSlot(collection("Work", {})), r.services()), {"Rename…"});
        r.naming(QStringLiteral("Job"));
        QCOMPARE(r.calls, QStringList({"naming 'Work'", "rename Work Job"}));
    }

    void failuresKeepTheChips()
    {
        Recorder r;
        const RingApp mail = running("Mail");
        const WindowInfo open{"Report", false, 5, 5};
        // The follow-up runs after the service reports success and takes the place of a reload.
        r.choose(*chipMenu(WindowChip(open), mail, r.services(), r.followUps()), {"Minimize"});
        QCOMPARE(r.calls, QStringList({"minimize Report", "minimized Report"}));

        r.calls.clear();
        // A refused close stops after the service call: no "closed Report" follows, so the chip is
        // not reported gone.
        r.windowsObey = false;
        r.choose(*chipMenu(WindowChip(open), mail, r.services(), r.followUps()), {"Close Window"});
        QCOMPARE(r.calls, QStringList({"close Report"}));

        const WindowChip file(WindowChip::File{QUrl::fromLocalFile("/home/u/F/a.txt")});
        r.calls.clear();
        r.choose(*chipMenu(file, folder("F"), r.services(), r.followUps()), {"Move to Trash"});
        QCOMPARE(r.calls, QStringList({"trash a.txt", "forget a.txt", "refan"}));
        r.calls.clear();
        // A failed move beeps instead of forgetting the file, yet the fan is still laid out again.
        r.trashes = false;
        r.choose(*chipMenu(file, folder("F"), r.services(), r.followUps()), {"Move to Trash"});
        QCOMPARE(r.calls, QStringList({"trash a.txt", "beep", "refan"}));
    }

    void memberMenus()
    {
        Recorder r;
        const RingItem shortcut = item(RingItem::Kind::shortcut, "Zip", "Zip");
        const RingItem work = collection("Work", {appMember("Mail"), shortcut});
        const auto menu = [&](const WindowChip &chip) {
            const std::optional<Menu> m = memberMenu(chip, work, r.services(), r.followUps());
            return m ? outline(m->model) : QStringLiteral("none");
        };
        // The chip is recognised as a member since `app()` and `appMember()` give "Mail" the same
        // path; "Other" is not in the collection and gets no menu.
        QCOMPARE(menu(WindowChip(app("Mail"))), "Quit Mail · Open Mail · - · Remove from Work");
        QCOMPARE(menu(WindowChip(app("Other"))), "none");
        QCOMPARE(menu(WindowChip(shortcut)), "Run · Edit in Shortcuts · - · Remove from Work");
        QCOMPARE(menu(WindowChip(WindowChip::More{1})), "none");

        // The removal names the collection by its key, but the follow-up that shows it again
        // receives its plain name.
        r.choose(*memberMenu(WindowChip(shortcut), work, r.services(), r.followUps()), {"Remove from Work"});
        QCOMPARE(r.calls, QStringList({"remove Zip from collection:ID-Work", "show Work"}));
    }
};

// The `Q_OBJECT` class is defined in this source file, so the code moc generates for it has to be
// included below the class.
ONDREL_TEST(ContextMenuTest)
#include "tst_contextmenus.moc"
