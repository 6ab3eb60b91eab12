/*
 * Tests the list of ring items kept as JSON under one preferences key, along with the pinned apps
 * where the two meet. Edits such as add, move, remove and rename read the stored list, change it
 * and write it back. The tests therefore check what RingItems::all() returns and, where it
 * matters, the raw bytes too. An edit must keep elements it cannot read, refuse a list it cannot
 * parse and build on what another process wrote. The helpers at the top make items with
 * predictable ids and turn a list into one line of text for comparison.
 */
#include "platform/fake/fakeworkspace.h"
#include "platform/plist.h"
#include "platform/preferences.h"
#include "platform/registry.h"
#include "ring/pinnedapps.h"
#include "ring/ringitems.h"
#include "ring/settingsschema.h"
#include "temphome.h"
#include "testrunner.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QSignalSpy>
#include <QTest>

namespace {

// The address is the item's value and so makes its id: "a" gives "website:a". Icon and members
// stay absent, which is not the same as empty.
RingItem site(const QString &address, const QString &name = QStringLiteral("Site"))
{
    return {RingItem::Kind::website, name, address, std::nullopt, std::nullopt, {}};
}

// The name doubles as the value, so the id is "shortcut:" followed by the name.
RingItem shortcut(const QString &name)
{
    return {RingItem::Kind::shortcut, name, name, std::nullopt, std::nullopt, {}};
}

// Takes a fixed id, unlike RingItem::collection(), so that expected texts can say "collection:G".
// The members are present even when none are given, which makes an empty collection and not an
// item without members.
RingItem group(const QString &id, std::vector<RingItem> members = {})
{
    return {RingItem::Kind::collection, id, id, std::nullopt, std::move(members), {}};
}

// The stored list written as "kind:value" ids; collections as "collection:x[member ids]".
QString describe(const std::vector<RingItem> &items)
{
    QStringList parts;
    for (const RingItem &item : items) {
        QString part = item.id();
        // Tests whether members are present, not whether there are some: an empty collection is
        // written as "collection:G[]".
        if (item.members) {
            QStringList members;
            for (const RingItem &member : *item.members)
                members << member.id();
            // Names are left out of the result, so a test about names has to look at the items
            // themselves.
            part += QLatin1Char('[') + members.join(QLatin1Char(',')) + QLatin1Char(']');
        }
        parts << part;
    }
    return parts.join(QLatin1Char(' '));
}

// Goes round the decoder, so tests can see elements that RingItems::all() leaves out. It reads the
// stored value and not a registered default.
QByteArray storedBytes()
{
    return platform::Preferences::standard().storedObject(QString::fromLatin1(Settings::ringItemsKey)).toByteArray();
}

} // namespace

// Each test creates its own TempHome before it touches the list, since RingItems works on the
// shared preferences store.
class RingItemsTest final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void roundTripKeepsAbsentAndEmptyApart()
    {
        TempHome home;
        RingItem withIcon = site(QStringLiteral("https://a.org"));
        withIcon.icon = QString(); // a fetch found nothing: stays distinct from "never looked"
        RingItem empty = group(QStringLiteral("E"));
        RingItem plain = shortcut(QStringLiteral("Resize"));
        const std::vector<RingItem> items{withIcon, empty, plain, RingItem::desktops()};
        QVERIFY(RingItems::setAll(items));
        QCOMPARE(RingItems::all(), items);

        // Element i of the array is item i of the list above, as the order is kept when writing.
        const QJsonArray json = QJsonDocument::fromJson(storedBytes()).array();
        QVERIFY(json[0].toObject().contains(QLatin1String("icon")));
        // A website has no members, so the key must be missing altogether. Written as an empty
        // array, it would be read back as present.
        QVERIFY(!json[0].toObject().contains(QLatin1String("members")));
        QCOMPARE(json[1].toObject().value(QLatin1String("members")).toArray().size(), 0);
        QVERIFY(!json[2].toObject().contains(QLatin1String("icon")));
        QCOMPARE(RingItem::desktops().id(), QStringLiteral("desktops:desktops"));
    }

    // One element this build cannot read must neither hide the others nor be lost by the next edit.
    void unreadableElementsAreKeptThroughEdits()
    {
        TempHome home;
        // (moc cannot read raw string literals, hence the escapes)
        const QByteArray stored = "["
            "{\"kind\":\"website\",\"name\":\"A\",\"value\":\"https://a.org\",\"extra\":1},"
            "{\"kind\":\"hologram\",\"name\":\"?\",\"value\":\"x\"},"
            "{\"kind\":\"collection\",\"name\":\"G\",\"value\":\"G\",\"members\":["
            "{\"kind\":\"file\",\"name\":\"f\",\"value\":\"/f\"},"
            "{\"kind\":\"shortcut\",\"name\":3,\"value\":\"bad\"}]},"
            "{\"kind\":\"shortcut\",\"name\":\"S\"}]";
        // The list holds a website with an extra field, an item of unknown kind, a collection with
        // one good and one bad member, and a shortcut without a value. Reading gives just the
        // website and the collection with its good member.
        platform::Preferences::standard().set(QString::fromLatin1(Settings::ringItemsKey), stored);
        QCOMPARE(describe(RingItems::all()), QStringLiteral("website:https://a.org collection:G[file:/f]"));

        // One edit at the top level and one inside the collection, because both levels hold an
        // element that cannot be read.
        RingItems::add(shortcut(QStringLiteral("New")));
        RingItems::add(shortcut(QStringLiteral("Inner")), QStringLiteral("collection:G"));
        QCOMPARE(describe(RingItems::all()),
                 QStringLiteral("website:https://a.org collection:G[file:/f,shortcut:Inner] shortcut:New"));
        // all() hides the unreadable elements before and after the edits, so only the raw bytes
        // can show that they are still there.
        const QByteArray after = storedBytes();
        QVERIFY(after.contains("hologram"));
        QVERIFY(after.contains("\"name\":3"));
        QVERIFY(after.contains("{\"kind\":\"shortcut\",\"name\":\"S\"}"));
    }

    void listThatIsNotUnderstoodIsNeverOverwritten()
    {
        TempHome home;
        auto &prefs = platform::Preferences::standard();
        const QString key = QString::fromLatin1(Settings::ringItemsKey);
        // Two ways to be unreadable: bytes that are not JSON, and a value that is not bytes at
        // all. In both cases all() is empty, but the list must not be treated as an empty one that
        // may be filled.
        for (const QVariant &stored : {QVariant(QByteArray("{not json")), QVariant(QStringLiteral("text"))}) {
            prefs.set(key, stored);
            QVERIFY(RingItems::all().empty());
            RingItems::add(shortcut(QStringLiteral("S")));
            // setAll() reports the refusal by returning false, although it would replace the whole
            // list anyway.
            QVERIFY(!RingItems::setAll({shortcut(QStringLiteral("T"))}));
            QCOMPARE(prefs.storedObject(key), stored);
        }
    }

    // The Settings window (another process) rewrites the whole domain file; an edit here must start from it.
    void editsBuildOnWhatAnotherProcessWrote()
    {
        TempHome home;
        auto &prefs = platform::Preferences::standard();
        QVERIFY(RingItems::setAll({site(QStringLiteral("a"))}));
        PinnedApps::setPaths({QStringLiteral("/A")});
        // The other process's file starts from the full dictionary, because it replaces the whole
        // domain and not single keys.
        QVariantMap other = prefs.storedDictionary();
        other.insert(QString::fromLatin1(Settings::ringItemsKey),
                     RingItemJson::encode({site(QStringLiteral("a")), site(QStringLiteral("b"))}));
        other.insert(QString::fromLatin1(Settings::pinnedAppsKey), QVariantList{QStringLiteral("/A"), QStringLiteral("/B")});
        QFile file(prefs.filePath());
        // Written directly, behind the back of the Preferences object, whose memory at this point
        // still has just a and /A.
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(platform::plist::write(other));
        file.close();

        // No wait comes before this edit, so it cannot count on a change notice and has to read
        // the file itself. Starting from memory would give "a c" and lose b.
        RingItems::add(site(QStringLiteral("c")));
        PinnedApps::add(QUrl::fromLocalFile(QStringLiteral("/C")));
        QCOMPARE(describe(RingItems::all()), QStringLiteral("website:a website:b website:c"));
        QCOMPARE(PinnedApps::paths(), (QStringList{"/A", "/B", "/C"}));
    }

    // The filter affects what is shown and not what is stored. G stays although its one member is
    // missing, all() still has four entries, and collections() lists the missing members too, so a
    // file that comes back shows up again.
    void effectiveHidesMissingFiles()
    {
        TempHome home;
        const QString present = home.filePath(QStringLiteral("present.txt"));
        // Opening for writing creates the empty file, and the temporary QFile closes it at the end
        // of the statement.
        QFile(present).open(QIODevice::WriteOnly);
        const RingItem kept{RingItem::Kind::file, QStringLiteral("p"), present, {}, {}, {}};
        const RingItem gone{RingItem::Kind::file, QStringLiteral("g"), home.filePath(QStringLiteral("gone")), {}, {}, {}};
        QVERIFY(RingItems::setAll({gone, group(QStringLiteral("G"), {gone}), kept, group(QStringLiteral("H"), {gone, kept})}));
        QCOMPARE(describe(RingItems::effective()),
                 QStringLiteral("collection:G[] file:%1 collection:H[file:%1]").arg(present));
        QCOMPARE(RingItems::all().size(), size_t(4));
        // Both paths go into a single arg() call, which fills them in one pass, so a percent sign
        // inside a path is not taken for another placeholder.
        QCOMPARE(describe(RingItems::collections()),
                 QStringLiteral("collection:G[file:%1] collection:H[file:%1,file:%2]")
                     .arg(gone.value, present));
    }

    // The edit column is a small command language: the operation, an item, then collections or
    // neighbours. For move the order is item, source collection, target collection, and the item
    // to stand before. A dash means none, that is the top level or the end.
    void edits_data()
    {
        QTest::addColumn<QString>("edit");
        QTest::addColumn<QString>("expected");
        // Stored before each edit: a, G[x, y], b (ids website:a …, collection:G).
        QTest::newRow("add duplicate top level") << "add a" << "a G[x,y] b";
        QTest::newRow("add new top level") << "add c" << "a G[x,y] b c";
        // Duplicates are checked within the target list alone: x is already in G, so nothing
        // changes. In the next row a is at the top level but not in G, so it is added there and
        // also stays where it was.
        QTest::newRow("add into collection that holds it") << "add x G" << "a G[x,y] b";
        QTest::newRow("add top-level item into collection") << "add a G" << "a G[x,y,a] b";
        QTest::newRow("add to unknown collection goes top level") << "add c Q" << "a G[x,y] b c";
        QTest::newRow("remove top level") << "remove b" << "a G[x,y]";
        QTest::newRow("remove from collection") << "remove x G" << "a G[y] b";
        // The named collection does not exist, and the item of the same id at the top level must
        // not be removed in its place.
        QTest::newRow("remove from vanished collection removes nothing") << "remove a Q" << "a G[x,y] b";
        QTest::newRow("move member out to top") << "move x G - -" << "a G[y] b x";
        QTest::newRow("move member before top item") << "move y G - b" << "a G[x] y b";
        // The item leaves its old list and goes in front of the given member: a is taken from the
        // top level and put before x, which gives G[a,x,y].
        QTest::newRow("move top item into collection before x") << "move a - G x" << "G[a,x,y] b";
        QTest::newRow("move before missing goes to end") << "move a - G z" << "G[x,y,a] b";
        // The item is taken out before the target is looked for, so a can no longer be found and
        // goes to the end, as with any missing target.
        QTest::newRow("move before itself goes to end") << "move a - - a" << "G[x,y] b a";
        QTest::newRow("reorder") << "reorder b a" << "b a G[x,y]";
        // The listed ids come first, in the given order, followed by the stored items that were
        // not listed. The id b is given twice and appears twice, while z matches nothing and is
        // skipped.
        QTest::newRow("reorder twice and unknown") << "reorder b b z" << "b b a G[x,y]";
        QTest::newRow("rename top level only") << "rename x" << "a G[x,y] b";
    }

    void edits()
    {
        QFETCH(QString, edit);
        QFETCH(QString, expected);
        TempHome home;
        const auto item = [](const QString &name) { return site(name); };
        // Turns a token into an id. G and Q are collections, but only G is stored, so Q plays the
        // part of one that has gone.
        const auto ref = [](const QString &token) -> std::optional<QString> {
            if (token == QLatin1String("-"))
                return std::nullopt;
            if (token == QLatin1String("G") || token == QLatin1String("Q"))
                return QStringLiteral("collection:") + token;
            return QStringLiteral("website:") + token;
        };
        QVERIFY(RingItems::setAll({item(QStringLiteral("a")),
                                   group(QStringLiteral("G"), {item(QStringLiteral("x")), item(QStringLiteral("y"))}),
                                   item(QStringLiteral("b"))}));
        const QStringList words = edit.split(QLatin1Char(' '));
        const QString op = words[0];
        if (op == QLatin1String("add"))
            RingItems::add(item(words[1]), words.size() > 2 ? ref(words[2]) : std::nullopt);
        else if (op == QLatin1String("remove"))
            RingItems::remove(item(words[1]), words.size() > 2 ? ref(words[2]) : std::nullopt, {});
        else if (op == QLatin1String("move"))
            RingItems::move(item(words[1]), ref(words[2]), ref(words[3]), ref(words[4]));
        else if (op == QLatin1String("reorder")) {
            QStringList ids;
            // The result is used without a check, so a reorder row must not contain a dash.
            for (const QString &word : words.mid(1))
                ids << *ref(word);
            RingItems::reorder(ids);
        } else if (op == QLatin1String("rename")) {
            RingItems::rename(item(words[1]), QStringLiteral("Renamed"));
            // describe() shows ids and a rename does not change them, so the names have to be
            // checked here. x is in the list only as a member of G, which a rename does not reach.
            for (const RingItem &entry : RingItems::all())
                QVERIFY(entry.name != QLatin1String("Renamed"));
        }
        QString shown = describe(RingItems::all());
        // The id prefixes are cut off to match the short form used in the rows.
        shown.remove(QStringLiteral("website:")).remove(QStringLiteral("collection:"));
        QCOMPARE(shown, expected);
    }

    void renameChangesEveryTopLevelEntryWithTheId()
    {
        TempHome home;
        // setAll() stores two entries with the same id as given, while add() would have refused
        // the second. A rename has to reach both.
        QVERIFY(RingItems::setAll({site(QStringLiteral("a"), QStringLiteral("One")), site(QStringLiteral("a"), QStringLiteral("Two"))}));
        RingItems::rename(site(QStringLiteral("a")), QStringLiteral("New"));
        for (const RingItem &entry : RingItems::all())
            QCOMPARE(entry.name, QStringLiteral("New"));
    }

    void removeLetsGoOfIconsOfItemAndMembers()
    {
        TempHome home;
        QStringList forgotten;
        // Called for an item that goes, with the items that remain. The count goes into the text,
        // so the check also proves that the removed item is no longer among them.
        const RingItems::IconService icons{[&](const RingItem &gone, const std::vector<RingItem> &keeping) {
                                               forgotten << gone.id() + QStringLiteral("/%1").arg(keeping.size());
                                           },
                                           {}};
        const RingItem g = group(QStringLiteral("G"), {site(QStringLiteral("x"))});
        QVERIFY(RingItems::setAll({g, site(QStringLiteral("b"))}));
        RingItems::remove(g, std::nullopt, icons);
        // Removing G reports the collection first and then its member x. Each time one item is
        // left, b, hence the "/1" on both.
        QCOMPARE(forgotten, (QStringList{QStringLiteral("collection:G/1"), QStringLiteral("website:x/1")}));
    }

    void websiteURL_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("strict");
        QTest::addColumn<QString>("expected"); // empty: no URL
        QTest::newRow("bare word") << "intranet" << false << "";
        QTest::newRow("bare host") << "example.com" << false << "https://example.com";
        // Read as a plain URL, this would have the scheme "localhost". It must be seen as a host
        // with a port, although it has no dot.
        QTest::newRow("localhost port") << "localhost:8080" << false << "https://localhost:8080";
        QTest::newRow("strict needs scheme") << "example.com" << true << "";
        // Scheme and host are lowered, as their case has no meaning, but the path keeps its
        // capitals.
        QTest::newRow("strict capital scheme") << "HTTPS://Example.com/Path" << true << "https://example.com/Path";
        QTest::newRow("other scheme") << "ftp://example.com" << false << "";
        QTest::newRow("file scheme") << "file:///etc/passwd" << false << "";
        QTest::newRow("space inside") << "exa mple.com" << false << "";
        QTest::newRow("trimmed around") << "  \n https://a.org/x \t\n" << true << "https://a.org/x";
        QTest::newRow("empty") << "   " << false << "";
        QTest::newRow("javascript") << "javascript:alert(1)" << false << "";
    }

    void websiteURL()
    {
        QFETCH(QString, text);
        QFETCH(bool, strict);
        QFETCH(QString, expected);
        const std::optional<QUrl> url = RingItems::websiteURL(text, strict);
        // An absent URL becomes a null QString, which compares equal to the empty text in the
        // expected column.
        QCOMPARE(url ? url->toString() : QString(), expected);
    }

    void defaultName()
    {
        QCOMPARE(RingItems::defaultName(QUrl(QStringLiteral("https://www.example.com/a"))), QStringLiteral("example.com"));
        QCOMPARE(RingItems::defaultName(QUrl(QStringLiteral("https://docs.www.site.org"))), QStringLiteral("docs.site.org"));
        QCOMPARE(RingItems::defaultName(QUrl(QStringLiteral("mailto:www.me"))), QStringLiteral("mailto:me"));
    }

    void addDropped()
    {
        TempHome home;
        platform::FakeWorkspace workspace;
        // Puts the fake in as the workspace service while the guard lives. The fake is declared
        // first, so it is destroyed after the guard has let go of it.
        platform::ScopedService<platform::Workspace> guard(workspace);
        const QString entry = home.filePath(QStringLiteral("org.example.Editor.desktop"));
        // The reported name ends in ".desktop", while the new item is expected to be called just
        // "Editor".
        workspace.names.insert(entry, QStringLiteral("Editor.desktop"));
        QStringList fetched;
        const RingItems::IconService icons{{}, [&](const RingItem &website) { fetched << website.value; }};

        RingItems::addDropped(QUrl::fromLocalFile(entry), std::nullopt, icons); // an app never joins the top level as an item
        QVERIFY(RingItems::all().empty());
        const RingItem g = RingItem::collection(QStringLiteral("G"));
        QVERIFY(RingItems::setAll({g}));
        // The detour through ./x/.. must be cleaned away, otherwise the same app could be stored
        // under two paths. The value checked below is the plain path.
        RingItems::addDropped(QUrl::fromLocalFile(home.filePath(QStringLiteral("./x/../org.example.Editor.desktop"))), g.id(), icons);
        RingItems::addDropped(QUrl::fromLocalFile(home.filePath(QStringLiteral("notes.txt"))), std::nullopt, icons);
        RingItems::addDropped(QUrl(QStringLiteral("https://www.example.com/page")), std::nullopt, icons);
        RingItems::addDropped(QUrl(QStringLiteral("https://www.example.com/page")), std::nullopt, icons); // present: fetched again
        RingItems::addDropped(QUrl(QStringLiteral("ftp://example.com")), std::nullopt, icons);

        const std::vector<RingItem> items = RingItems::all();
        // The collection, the text file and the website. The second drop of the site, the ftp
        // address and the app at the top level have added nothing here.
        QCOMPARE(items.size(), size_t(3));
        QCOMPARE(items[0].members->size(), size_t(1));
        const RingItem &app = items[0].members->front();
        QCOMPARE(app.kind, RingItem::Kind::app);
        QCOMPARE(app.name, QStringLiteral("Editor"));
        QCOMPARE(app.value, entry);
        QCOMPARE(items[1].id(), QStringLiteral("file:") + home.filePath(QStringLiteral("notes.txt")));
        QCOMPARE(items[2].name, QStringLiteral("example.com"));
        QCOMPARE(fetched, QStringList(2, QStringLiteral("https://www.example.com/page")));
    }

    // A drop of many files is one edit of the stored list, adds its first maxDroppedItems (duplicates once,
    // nameless file URLs never), and leaves the rest out.
    void aLargeDropIsOneCappedEdit()
    {
        TempHome home;
        QVERIFY(RingItems::setAll({}));
        QList<QUrl> urls{QUrl(QStringLiteral("file://")), QUrl::fromLocalFile(QStringLiteral("/tmp/file-0.txt"))};
        for (int i = 0; i < 1000; ++i)
            urls << QUrl::fromLocalFile(QStringLiteral("/tmp/file-%1.txt").arg(i));
        // Created after setAll(), so that its change is not counted and a single signal means one
        // write for the whole drop.
        QSignalSpy edits(&platform::Preferences::standard(), &platform::Preferences::changed);
        // Returns how many URLs were left out because of the cap. The nameless URL and the
        // repeated file are not part of that number, as they lie within the cap and use up two of
        // its places.
        QCOMPARE(RingItems::addDropped(urls, std::nullopt, {}), qsizetype(urls.size() - RingItems::maxDroppedItems));
        QCOMPARE(edits.size(), 1);
        const std::vector<RingItem> items = RingItems::all();
        QCOMPARE(items.size(), size_t(RingItems::maxDroppedItems - 2));
        QCOMPARE(items.front().value, QStringLiteral("/tmp/file-0.txt"));
        // The numbered files start at index 2 of the list, so index k holds file k - 2. The last
        // index within the cap is maxDroppedItems - 1, which gives maxDroppedItems - 3.
        QCOMPARE(items.back().value, QStringLiteral("/tmp/file-%1.txt").arg(RingItems::maxDroppedItems - 3));
    }

    void computedMembers()
    {
        QCOMPARE(site(QStringLiteral("https://a.org/x")).url(), QUrl(QStringLiteral("https://a.org/x")));
        // A space in the scheme makes the text invalid, and url() then gives nothing instead of an
        // invalid QUrl.
        QVERIFY(!site(QStringLiteral("ht tp://bad")).url());
        const RingItem file{RingItem::Kind::file, QStringLiteral("f"), QStringLiteral("/nonexistent/f"), {}, {}, {}};
        QCOMPARE(file.url(), QUrl::fromLocalFile(QStringLiteral("/nonexistent/f")));
        QVERIFY(!file.exists());
        // A shortcut has no file to look for and always counts as existing, or the filter for
        // missing files would hide it.
        QVERIFY(shortcut(QStringLiteral("s")).exists());
        QVERIFY(!shortcut(QStringLiteral("s")).url());
        const RingItem a = RingItem::collection(QStringLiteral("A"));
        QCOMPARE(a.value, a.value.toUpper());
        QCOMPARE(a.value.size(), 36);
        QVERIFY(a.members && a.members->empty());
        // A copy keeps the value and the name, so that the members are the one difference left for
        // the comparison.
        RingItem b = a;
        b.members.reset();
        QVERIFY(!(a == b)); // absent and empty members differ
    }
};

ONDREL_TEST(RingItemsTest)
#include "tst_ringitems.moc"
