// The Apps page's edits and list rules: every edit lands on what is stored at that moment (another process
// may have edited since the window read it), icon files go only when nothing stored names them, the item
// list's description line and move rule, pinned names, the collection list's height and the website sheet.
#include "settingsfixture.h"
#include "testrunner.h"

#include "platform/plist.h"
#include "ring/pinnedapps.h"
#include "ring/ringitems.h"
#include "ring/websiteicons.h"
#include "ring/settingsschema.h"
#include "settingsui/appsmodel.h"
#include "settingsui/collectionsheet.h"
#include "settingsui/listmoves.h"
#include "settingsui/ringitemlist.h"
#include "settingsui/settingsstate.h"
#include "settingsui/websitesheet.h"

#include <QDir>
#include <QFile>
#include <QTest>

namespace {

// The address serves as the item's value, and its id is "website:" plus that value, which is what
// the expected lists below spell out.
RingItem site(const QString &address, const QString &name = QStringLiteral("Site"),
              std::optional<QString> icon = std::nullopt)
{
    return {RingItem::Kind::website, name, address, icon, std::nullopt, {}};
}

// The id doubles as name and value. The member list is present even when empty, unlike the
// collection without a list in detailLines_data().
RingItem group(const QString &id, std::vector<RingItem> members = {})
{
    return {RingItem::Kind::collection, id, id, std::nullopt, std::move(members), {}};
}

// Keeps the order, so comparing two results checks positions as well as contents.
QStringList ids(const std::vector<RingItem> &items)
{
    QStringList out;
    for (const RingItem &item : items)
        out << item.id();
    return out;
}

// Writes the preferences file as another process does, behind this process's back.
void writeFromOtherProcess(const std::vector<RingItem> &items, const QStringList &pinned = {})
{
    auto &prefs = platform::Preferences::standard();
    // Starts from everything stored, so that replacing the items does not wipe the other
    // preferences from the file.
    QVariantMap other = prefs.storedDictionary();
    other.insert(QString::fromLatin1(Settings::ringItemsKey), RingItemJson::encode(items));
    // An empty list leaves the stored pinned apps as they are, so this helper cannot be used to
    // clear them.
    if (!pinned.isEmpty())
        other.insert(QString::fromLatin1(Settings::pinnedAppsKey), QVariant(pinned).toList());
    QFile file(prefs.filePath());
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    // The file is flushed and closed when `file` goes out of scope on return, so the model's next
    // edit can find the whole content.
    file.write(platform::plist::write(other));
}

// Records the icon service's calls instead of fetching; forgetting deletes through the real rule.
struct Icons {
    // Ids in the order of the calls, so a test can tell both which items asked for an icon and
    // that no others did.
    QStringList fetched;
    RingItems::IconService service()
    {
        RingItems::IconService s;
        s.forgetIcon = &RingItems::forgetIcon;
        // The lambda holds a pointer to this object, so an Icons must outlive the model that uses
        // its service. The tests declare it before the model for that reason.
        s.fetchAndSetIcon = [this](const RingItem &item) { fetched << item.id(); };
        return s;
    }
};

} // namespace

// Tests that touch storage begin with a SettingsFixture, which gives them an empty home and reset
// preferences. They store a starting list, build the SettingsState from it and then the model on
// that state. A write from the other process comes after this, so that the state is out of date
// when the edit arrives.
class AppsModelTest final : public QObject {
    Q_OBJECT

private slots:
    // The ring process adds an item while the window is open; edits from the window keep it.
    void editsKeepWhatAnotherProcessStored()
    {
        SettingsFixture fixture;
        QVERIFY(RingItems::setAll({site("https://a.org"), site("https://b.org")}));
        SettingsState state(fixture.services());
        Icons icons;
        AppsModel model(state, icons.service());

        // The state was built with a and b only. If add() saved that copy plus the new item,
        // ring.org would be lost; the expected list has it in third place, ahead of c.org.
        writeFromOtherProcess({site("https://a.org"), site("https://b.org"), site("https://ring.org")});
        QVERIFY(model.add(site("https://c.org")));
        QCOMPARE(ids(RingItems::all()), (QStringList{"website:https://a.org", "website:https://b.org",
                                                      "website:https://ring.org", "website:https://c.org"}));
        // The edit also brings the window's state up to date with the store, including the item it
        // had not seen.
        QCOMPARE(ids(state.items()), ids(RingItems::all()));
        QCOMPARE(icons.fetched, QStringList{"website:https://c.org"});

        writeFromOtherProcess({site("https://a.org"), site("https://b.org"), site("https://ring.org"),
                               site("https://c.org"), site("https://late.org")});
        // Three edits in a row on a list that has gained late.org: removing a leaves b, ring, c,
        // late; the move gives ring, b, c, late; the desktops item then goes to the end.
        model.remove(site("https://a.org"));
        model.move({1}, 0); // the window's copy still lacks late.org: "ring" goes before "b"
        model.setDesktops(true);
        QCOMPARE(ids(RingItems::all()), (QStringList{"website:https://ring.org", "website:https://b.org",
                                                      "website:https://c.org", "website:https://late.org",
                                                      "desktops:desktops"}));
        // An item whose id is already stored is refused, and add() reports it by returning false.
        QVERIFY(!model.add(site("https://b.org")));
    }

    void pinnedEditsKeepWhatAnotherProcessStored()
    {
        SettingsFixture fixture;
        PinnedApps::setPaths({"/apps/a.desktop", "/apps/b.desktop"});
        SettingsState state(fixture.services());
        Icons icons;
        AppsModel model(state, icons.service());
        // The empty item list is written as well, but only the pinned paths matter here.
        writeFromOtherProcess({}, {"/apps/a.desktop", "/apps/b.desktop", "/apps/ring.desktop"});
        // Row 1 is b, which goes before a. The path added by the other process is unknown to the
        // window and stays at the end.
        model.movePinned({1}, 0);
        QCOMPARE(PinnedApps::paths(), (QStringList{"/apps/b.desktop", "/apps/a.desktop", "/apps/ring.desktop"}));
        model.removePinned("/apps/a.desktop");
        QCOMPARE(PinnedApps::paths(), (QStringList{"/apps/b.desktop", "/apps/ring.desktop"}));
        QCOMPARE(state.pinned(), PinnedApps::paths());
    }

    void desktopsToggle()
    {
        SettingsFixture fixture;
        // Two desktops items are stored on purpose: switching off has to remove both, not just the
        // first one found.
        QVERIFY(RingItems::setAll({RingItem::desktops(), site("https://a.org"), RingItem::desktops()}));
        SettingsState state(fixture.services());
        AppsModel model(state, {});
        QVERIFY(AppsModel::hasDesktops(state.items()));
        model.setDesktops(false);
        QCOMPARE(ids(RingItems::all()), QStringList{"website:https://a.org"});
        model.setDesktops(true);
        // Switching on twice must add only one item, at the end of the list.
        model.setDesktops(true);
        QCOMPARE(ids(RingItems::all()), (QStringList{"website:https://a.org", "desktops:desktops"}));
    }

    // Removing the only item that names an icon file deletes it; one of two that share it keeps it, and so
    // does an item another process stored meanwhile.
    void iconFilesGoWhenNothingStoredNamesThem()
    {
        SettingsFixture fixture;
        // The fixture's home is new, so the icons folder has to be made before a file can be put
        // in it.
        QVERIFY(QDir().mkpath(RingItems::iconsFolder()));
        const QString file = RingItems::iconsFolder() + QStringLiteral("/a.org.png");
        // An empty file is enough, since the test only asks whether it exists. The temporary
        // closes it at once.
        QFile(file).open(QIODevice::WriteOnly);
        const RingItem one = site("https://a.org/1", "One", QStringLiteral("a.org.png"));
        const RingItem two = site("https://a.org/2", "Two", QStringLiteral("a.org.png"));
        QVERIFY(RingItems::setAll({one, two}));
        SettingsState state(fixture.services());
        Icons icons;
        AppsModel model(state, icons.service());
        // Item two still names a.org.png, so the file has to survive.
        model.remove(one);
        QVERIFY(QFile::exists(file));
        // Now the second reference sits inside a collection that the window has never read. The
        // check must therefore look at the stored items, and at the members of collections too.
        writeFromOtherProcess({two, group("G", {site("https://a.org/3", "Three", QStringLiteral("a.org.png"))})});
        model.remove(two);
        QVERIFY(QFile::exists(file));
        // With the collection gone nothing stored names the file any more, so this removal deletes
        // it.
        model.remove(group("G", {site("https://a.org/3", "Three", QStringLiteral("a.org.png"))}));
        QVERIFY(!QFile::exists(file));
    }

    void collectionEdits()
    {
        SettingsFixture fixture;
        SettingsState state(fixture.services());
        Icons icons;
        AppsModel model(state, icons.service());
        const QString id = model.newCollection();
        const auto stored = model.collection(id);
        QVERIFY(stored);
        QCOMPARE(stored->name, QStringLiteral("New Collection"));
        // A new collection has a member list that is empty, not one that is absent.
        QVERIFY(stored->members && stored->members->empty());

        const RingItem app = RingItem::app(QUrl::fromLocalFile("/apps/x.desktop"));
        // Passing the collection's id sends the edit to its members instead of the top-level list.
        // The duplicate rule holds there as well, so the second add is refused.
        QVERIFY(model.add(app, id));
        QVERIFY(!model.add(app, id));
        QVERIFY(model.add(site("https://m.org"), id));
        // The members are the app and then the website; moving row 1 to 0 swaps them.
        model.move({1}, 0, id);
        QCOMPARE(ids(*model.collection(id)->members), (QStringList{"website:https://m.org", app.id()}));
        // An empty name is stored as given and does not fall back to "New Collection".
        model.rename(id, QString());
        QCOMPARE(model.collection(id)->name, QString());
        model.remove(app, id);
        model.remove(site("https://m.org"), id);
        QVERIFY(model.collection(id)->members->empty());
        // One fetch in all: the website asked for an icon, the app did not, and neither did the
        // moves, the renaming or the removals.
        QCOMPARE(icons.fetched, QStringList{"website:https://m.org"});
    }

    void firstSwitchToPinnedImportsTheDock()
    {
        SettingsFixture fixture;
        SettingsState state(fixture.services());
        AppsModel model(state, {});
        // Covers two cases in which the pinned list must stay as it is: paths that already exist
        // survive the switch to pinnedAndOpen, and an empty list stays empty on a switch to
        // openOnly.
        PinnedApps::setPaths({"/apps/kept.desktop"});
        model.appSetChanged(AppSet::pinnedAndOpen);
        QCOMPARE(PinnedApps::paths(), QStringList{"/apps/kept.desktop"});
        PinnedApps::setPaths({});
        model.appSetChanged(AppSet::openOnly);
        QVERIFY(PinnedApps::paths().isEmpty());
    }

    // `to` is a gap between rows counted before anything is taken out, so 4 is the end of a
    // four-row list. For rows 0 and 2 going to 4, a and c come out, leaving b and d; the gap
    // shifts down by two to 2, which gives bdac. Gaps 1 and 2 both touch row 1, so neither moves
    // it.
    void moveRule_data()
    {
        QTest::addColumn<QList<int>>("from");
        QTest::addColumn<int>("to");
        QTest::addColumn<QString>("result");
        QTest::newRow("last to top") << QList<int>{3} << 0 << "dabc";
        QTest::newRow("first to end") << QList<int>{0} << 4 << "bcda";
        QTest::newRow("in place") << QList<int>{1} << 1 << "abcd";
        QTest::newRow("just after itself") << QList<int>{1} << 2 << "abcd";
        QTest::newRow("down one") << QList<int>{1} << 3 << "acbd";
        QTest::newRow("two rows") << QList<int>{0, 2} << 4 << "bdac";
    }
    void moveRule()
    {
        QFETCH(QList<int>, from);
        QFETCH(int, to);
        QFETCH(QString, result);
        const QList<QChar> moved = movedRows(QList<QChar>{'a', 'b', 'c', 'd'}, from, to);
        QCOMPARE(QString(moved.constData(), moved.size()), result);
    }

    void detailLines_data()
    {
        QTest::addColumn<RingItem>("item");
        QTest::addColumn<QString>("detail");
        // The detail is the host alone, with its www kept. An address without a host is shown
        // whole, and a missing member list counts as 0.
        QTest::newRow("website") << site("https://www.news.example.org/a?b", "News") << "www.news.example.org";
        QTest::newRow("no host") << site("not a url", "X") << "not a url";
        QTest::newRow("shortcut") << RingItem{RingItem::Kind::shortcut, "S", "S", {}, {}, {}} << "Shortcuts";
        QTest::newRow("file") << RingItem{RingItem::Kind::file, "f", "/f", {}, {}, {}} << "File";
        QTest::newRow("three members") << group("G", {site("https://a.org"), site("https://b.org"), site("https://c.org")})
                                       << "3 in it";
        QTest::newRow("no member list") << RingItem{RingItem::Kind::collection, "G", "G", {}, std::nullopt, {}} << "0 in it";
    }
    void detailLines()
    {
        QFETCH(RingItem, item);
        QFETCH(QString, detail);
        QCOMPARE(RingItemList::detail(item), detail);
    }

    void pinnedNamesLoseOnlyTheSuffix_data()
    {
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QString>("name");
        QTest::newRow("desktop entry") << "Files.desktop" << "Files";
        QTest::newRow("bundle") << "Mail.app" << "Mail";
        // A suffix counts only at the very end, and only when something is left in front of it, so
        // ".app" alone stays.
        QTest::newRow("inside") << "My.application Tool" << "My.application Tool";
        QTest::newRow("plain") << "Editor" << "Editor";
        QTest::newRow("only the suffix") << ".app" << ".app";
    }
    void pinnedNamesLoseOnlyTheSuffix()
    {
        QFETCH(QString, shown);
        QFETCH(QString, name);
        QCOMPARE(AppsModel::pinnedName(shown), name);
    }

    void collectionListHeight()
    {
        // The expected heights fit 30 per row plus 12: one row gives 42 and six give 192. Seven
        // would give 222, so the limit of 210 applies from there on.
        QCOMPARE(CollectionSheet::listHeight(1), 42);
        QCOMPARE(CollectionSheet::listHeight(6), 192);
        QCOMPARE(CollectionSheet::listHeight(7), 210);
        QCOMPARE(CollectionSheet::listHeight(30), 210);
    }

    void websiteSheet_data()
    {
        QTest::addColumn<QString>("address");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("value"); // empty: not accepted
        QTest::addColumn<QString>("shownName");
        QTest::newRow("bare domain") << "  example.com/news " << "" << "https://example.com/news" << "example.com";
        QTest::newRow("http kept") << "http://www.example.com" << "  Mine\t" << "http://www.example.com" << "Mine";
        QTest::newRow("spaces only name") << "www.example.com" << "   " << "https://www.example.com" << "example.com";
        // localhost is accepted without a dot, and the colon after it has to be read as the start
        // of a port, not as the end of a scheme.
        QTest::newRow("localhost port") << "localhost:8080" << "" << "https://localhost:8080" << "localhost";
        QTest::newRow("ftp") << "ftp://example.com" << "" << "" << "";
        QTest::newRow("file") << "file:///etc/passwd" << "" << "" << "";
        QTest::newRow("space inside") << "exa mple.com" << "" << "" << "";
        QTest::newRow("no dot") << "intranet" << "" << "" << "";
        QTest::newRow("empty") << "" << "" << "" << "";
    }
    void websiteSheet()
    {
        QFETCH(QString, address);
        QFETCH(QString, name);
        QFETCH(QString, value);
        QFETCH(QString, shownName);
        const auto item = WebsiteSheet::item(address, name);
        // accepts() and item() have to agree on every address, or the sheet could offer to add
        // something it cannot build.
        QCOMPARE(WebsiteSheet::accepts(address), !value.isEmpty());
        QCOMPARE(item.has_value(), !value.isEmpty());
        if (!item) {
            // A refused address has no host to suggest, so the name field shows its general hint,
            // and there is no item to check further.
            QCOMPARE(WebsiteSheet::namePlaceholder(address), QStringLiteral("Shown on the ring"));
            return;
        }
        QCOMPARE(item->value, value);
        QCOMPARE(item->name, shownName);
        QCOMPARE(item->id(), QStringLiteral("website:") + value);
    }
};

ONDREL_TEST(AppsModelTest)
#include "tst_appsmodel.moc"
