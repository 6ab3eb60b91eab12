/*
 * Checks how ring items get, share and lose their icon files. An item's icon field has three
 * states here: nullopt means nobody has looked yet, an empty string means a look found nothing,
 * and a name points to a file in the Icons folder. The tests store items with setAll, call into
 * RingItems, then compare the list read back with the files on disk. Those that fetch run a
 * LoopbackServer and wait on the event loop for the result.
 */
#include "ring/ringitems.h"
#include "ring/websiteicons.h"

#include "platform/paths.h"

#include "iconfixtures.h"
#include "loopbackserver.h"
#include "temphome.h"
#include "testrunner.h"

#include <QDir>
#include <QFile>
#include <QTest>

#include <memory>

using Body = LoopbackServer::Body;

namespace {

// The icon defaults to nullopt, so an item built without one counts as missing its icon. Passing
// QString() instead makes an item that was already looked up in vain.
RingItem website(const QUrl &url, std::optional<QString> icon = std::nullopt)
{
    return RingItem{RingItem::Kind::website, url.host(), url.toString(), std::move(icon), std::nullopt, {}};
}

RingItem collectionOf(std::vector<RingItem> members)
{
    RingItem collection = RingItem::collection(QStringLiteral("Group"));
    collection.members = std::move(members);
    return collection;
}

// Makes the parent folders first, since opening a file does not create them. The file stays empty,
// which is enough where a test only asks whether a tile exists.
void touch(const QString &path)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    file.open(QIODevice::WriteOnly);
}

// Joins without cleaning, so a name such as "../x.png" keeps its dots.
QString iconPath(const QString &name)
{
    return RingItems::iconsFolder() + QLatin1Char('/') + name;
}

// A site whose page declares one icon that makes a tile.
void serveIcon(LoopbackServer &server)
{
    server.route("/", {200, {}, R"(<link rel="apple-touch-icon" href="/touch.png">)", Body::whole});
    server.route("/touch.png", {200, {}, IconFixtures::png(180), Body::whole});
}

} // namespace

// Recording website icons in the stored items, filling in the missing ones, and letting go of tiles no
// item uses.
class WebsiteIconsTest final : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Qt Test calls init before each test function and each data row, and cleanup after it even
    // when the test failed, so each run has its own TempHome.
    void init() { m_home = std::make_unique<TempHome>(); }
    void cleanup() { m_home.reset(); }

    // The item a is stored three times under one id: at the top, in a collection, and in a
    // collection inside that one. Setting its icon must change the first two and leave b, its
    // neighbour in both lists, alone.
    void setIconReachesTopLevelAndDirectMembers()
    {
        const RingItem a = website(QUrl(QStringLiteral("https://a.example/")));
        const RingItem b = website(QUrl(QStringLiteral("https://b.example/")));
        const RingItem nested = collectionOf({a});
        QVERIFY(RingItems::setAll({a, collectionOf({b, a, nested}), b}));

        RingItems::setIcon(QStringLiteral("a.example.png"), a.id());

        const std::vector<RingItem> items = RingItems::all();
        QCOMPARE(items[0].icon, QStringLiteral("a.example.png"));
        QCOMPARE((*items[1].members)[0].icon, std::nullopt);
        QCOMPARE((*items[1].members)[1].icon, QStringLiteral("a.example.png"));
        // Members of members are not visited.
        QCOMPARE((*(*items[1].members)[2].members)[0].icon, std::nullopt);
        QCOMPARE(items[2].icon, std::nullopt);
    }

    void forgetIcon_data()
    {
        QTest::addColumn<QString>("icon");
        QTest::addColumn<int>("keptUse"); // 0 none, 1 a kept item, 2 a kept collection's member
        QTest::addColumn<bool>("deleted");
        QTest::newRow("used by nobody") << "s.example.png" << 0 << true;
        QTest::newRow("used by a kept item") << "s.example.png" << 1 << false;
        QTest::newRow("used by a kept member") << "s.example.png" << 2 << false;
        // Stored names are outside input: only a plain name inside the Icons folder is ever deleted.
        QTest::newRow("parent folder") << "../escape.png" << 0 << false;
        // Both path rows expect the file to survive although no kept item uses it, so it is the
        // form of the name that protects it.
        QTest::newRow("sub folder") << "sub/inner.png" << 0 << false;
    }
    void forgetIcon()
    {
        QFETCH(QString, icon);
        QFETCH(int, keptUse);
        QFETCH(bool, deleted);
        // Resolves the dots, so "../escape.png" becomes a file beside the Icons folder: the very
        // file that a deletion following the stored name would hit.
        const QString target = QDir::cleanPath(iconPath(icon));
        touch(target);
        touch(iconPath(QStringLiteral("other.png")));

        const RingItem gone = website(QUrl(QStringLiteral("https://s.example/")), icon);
        // A different page with the same icon name, so use has to be judged by the icon and not by
        // the item's address.
        RingItem user = website(QUrl(QStringLiteral("https://s.example/other")), icon);
        std::vector<RingItem> keeping{website(QUrl(QStringLiteral("https://o.example/")), QStringLiteral("other.png"))};
        // With keptUse 0 the user item stays out of the list, and only the item holding other.png
        // is kept.
        if (keptUse == 1)
            keeping.push_back(user);
        if (keptUse == 2)
            keeping.push_back(collectionOf({user}));

        RingItems::forgetIcon(gone, keeping);
        QCOMPARE(!QFile::exists(target), deleted);
        QVERIFY(QFile::exists(iconPath(QStringLiteral("other.png"))));
        // The folder itself must outlast the deletion of a tile in it.
        QVERIFY(QFileInfo(RingItems::iconsFolder()).isDir());
    }

    // Two items share a tile, so removing the first must leave the file and removing the second
    // must delete it. The file empty.png belongs to no item and still survives, which shows that
    // removal looks at the removed item's tiles and does not sweep the folder.
    void removingAnItemTidiesItsTile()
    {
        const RingItems::IconService icons = RingItems::websiteIcons();
        const RingItem a = website(QUrl(QStringLiteral("https://a.example/")), QStringLiteral("a.example.png"));
        const RingItem a2 = website(QUrl(QStringLiteral("https://a.example/two")), QStringLiteral("a.example.png"));
        const RingItem b = website(QUrl(QStringLiteral("https://b.example/")), QStringLiteral("b.example.png"));
        const RingItem group = collectionOf({b});
        QVERIFY(RingItems::setAll({a, a2, group}));
        for (const char *name : {"a.example.png", "b.example.png", "empty.png"})
            touch(iconPath(QString::fromLatin1(name)));

        RingItems::remove(a, std::nullopt, icons);
        QVERIFY(QFile::exists(iconPath(QStringLiteral("a.example.png")))); // a2 still uses it
        RingItems::remove(a2, std::nullopt, icons);
        QVERIFY(!QFile::exists(iconPath(QStringLiteral("a.example.png"))));
        // A collection takes its members' tiles with it.
        RingItems::remove(group, std::nullopt, icons);
        QVERIFY(!QFile::exists(iconPath(QStringLiteral("b.example.png"))));
        QVERIFY(QFile::exists(iconPath(QStringLiteral("empty.png"))));
    }

    // Covers four starting points in one list: a top-level item and a collection's member that
    // need a fetch, one already given up on, and one whose host has a saved tile.
    void fillMissingIconsFetchesOncePerItem()
    {
        LoopbackServer server;
        serveIcon(server);
        const RingItem top = website(server.url("/"));
        QUrl memberUrl = server.url("/member");
        // Gives the same server a second host name. Tiles are named after the host, so the two
        // fetches end in 127.0.0.1.png and localhost.png instead of sharing one file.
        memberUrl.setHost(QStringLiteral("localhost"));
        const RingItem member = website(memberUrl);
        // The picture's address starts at the root, so it resolves against localhost here and the
        // existing route serves it.
        server.route("/member", {200, {}, R"(<link rel="icon" sizes="128x128" href="/touch.png">)", Body::whole});
        const RingItem gaveUp = website(QUrl(QStringLiteral("http://127.0.0.1:9/")), QString());
        // A sibling on a host whose tile is already saved adopts it without a fetch.
        const RingItem sibling = website(QUrl(QStringLiteral("http://saved.example/page")));
        touch(iconPath(QStringLiteral("saved.example.png")));
        QVERIFY(RingItems::setAll({top, collectionOf({member}), gaveUp, sibling}));

        RingItems::fillMissingIcons();
        // The second call comes while the first one's fetches are still pending and must not start
        // them again; the request counts of 1 below prove it.
        RingItems::fillMissingIcons();
        // Read before anything waits on the event loop, so the saved tile must be adopted within
        // the call itself.
        QCOMPARE(RingItems::all()[3].icon, QStringLiteral("saved.example.png"));
        QVERIFY(RingItems::fetching().contains(top.id()));
        QVERIFY(RingItems::fetching().contains(member.id()));
        QVERIFY(!RingItems::fetching().contains(gaveUp.id()));
        QVERIFY(!RingItems::fetching().contains(sibling.id()));

        // Another writer (the Settings window) edits the list while the fetches run; nothing is lost.
        const RingItem added = website(QUrl(QStringLiteral("https://added.example/")), QString());
        // The new item carries an empty icon, so it needs no fetch. A fetch that wrote back a list
        // read before this point would drop it.
        RingItems::add(added);

        // Runs the event loop while polling, for up to 20 seconds, and reads the stored list
        // afresh on each try.
        QTRY_COMPARE_WITH_TIMEOUT(RingItems::all()[0].icon, QStringLiteral("127.0.0.1.png"), 20000);
        QTRY_COMPARE_WITH_TIMEOUT((*RingItems::all()[1].members)[0].icon, QStringLiteral("localhost.png"), 20000);
        QCOMPARE(server.requestedPaths().count("/"), 1);
        QCOMPARE(server.requestedPaths().count("/member"), 1);
        const std::vector<RingItem> items = RingItems::all();
        // Four items stored at the start plus the added one, which must still be last.
        QCOMPARE(items.size(), size_t(5));
        QCOMPARE(items[2].icon, QString());
        QCOMPARE(items[4].id(), added.id());
        QVERIFY(QFile::exists(iconPath(QStringLiteral("127.0.0.1.png"))));
    }

    void siteWithoutIconIsMarkedAsLookedFor()
    {
        LoopbackServer server; // answers 404 to everything
        QVERIFY(RingItems::setAll({website(server.url("/"))}));
        RingItems::fillMissingIcons();
        // An empty optional does not equal QString(), so this waits until the icon changes from
        // nullopt to the empty string.
        QTRY_COMPARE_WITH_TIMEOUT(RingItems::all()[0].icon, QString(), 20000);
        // The page is asked first, then the conventional icon path, and nothing after that, each
        // once.
        QCOMPARE(server.requestedPaths(), (QList<QByteArray>{"/", "/apple-touch-icon.png"}));
    }

    void droppedWebsiteEndsWithItsTile()
    {
        LoopbackServer server;
        serveIcon(server);
        RingItems::addDropped(server.url("/"), std::nullopt, RingItems::websiteIcons());

        // The size check keeps the polling from indexing an empty list before the dropped item is
        // stored.
        QTRY_COMPARE_WITH_TIMEOUT(RingItems::all().size() == 1 ? RingItems::all()[0].icon : std::nullopt,
                                  QStringLiteral("127.0.0.1.png"), 20000);
        // Spells out the folder instead of using iconPath, which pins where tiles are kept on
        // disk.
        const QString tile = platform::paths::applicationSupport() + QStringLiteral("/Icons/127.0.0.1.png");
        // The served picture is 180 pixels wide, so this also shows that a tile is brought to 256
        // by 256.
        QCOMPARE(QImage(tile).size(), QSize(256, 256));
        QCOMPARE(RingItems::all()[0].kind, RingItem::Kind::website);
    }

private:
    std::unique_ptr<TempHome> m_home;
};

ONDREL_TEST(WebsiteIconsTest)
#include "tst_websiteicons.moc"
