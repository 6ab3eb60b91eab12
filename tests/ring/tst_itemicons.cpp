/*
 * Checks what ring items look like and what opening them does, with a fake workspace that records
 * calls and icon requests in place of the desktop. One class follows an item to its picture, which
 * is a saved icon, a letter tile coloured by host or a collection tile made from members, and then
 * to the action it triggers. The other covers icons of apps and files, the newest entries of a
 * folder and the drawing helpers. Caches are observed through QIcon::cacheKey and request counts,
 * and they outlive a single test, so the tests clear them, compare with an earlier count or use
 * paths of their own.
 */
#include "platform/fake/fakeworkspace.h"
#include "platform/registry.h"
#include "ring/appicons.h"
#include "ring/colorpaths.h"
#include "ring/ringitems.h"
#include "temphome.h"
#include "testrunner.h"

#include <QDir>
#include <QFile>
#include <QPainter>
#include <QTest>

#include <utime.h>

using platform::FakeWorkspace;

namespace {

// Builds a website item. Leaving out the icon gives an item with no saved file, which is drawn as
// a letter tile.
RingItem site(const QString &address, const QString &name, const std::optional<QString> &icon = std::nullopt)
{
    // The fields are filled by position, name before address, although the parameters come the
    // other way round. Both are strings, so swapping them would still compile.
    return {RingItem::Kind::website, name, address, icon, std::nullopt, {}};
}

// Renders 128 logical pixels at a ratio of 2, so the image is 256 pixels wide and the coordinates
// sampled in the tests are device pixels, twice the logical ones. The fixed format makes alpha and
// colour comparable.
QImage pixels(const QIcon &icon)
{
    return icon.pixmap(QSize(128, 128), 2.0).toImage().convertToFormat(QImage::Format_ARGB32);
}

// Creates or empties a file and sets its access and modification times. A failed check in here
// returns from this helper alone; the calling test goes on to its next statement.
void touch(const QString &path, qint64 modified)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.close();
    // Set after the file is closed, so that opening and truncating it cannot overwrite the chosen
    // time.
    struct utimbuf times {time_t(modified), time_t(modified)};
    QCOMPARE(::utime(QFile::encodeName(path).constData(), &times), 0);
}

} // namespace

class ItemIconsTest final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void letters_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("letter");
        QTest::newRow("plain") << "example" << "E";
        QTest::newRow("digits first") << "42 Tasks" << "4";
        QTest::newRow("punctuation first") << "(my) site" << "M";
        // With no letter or digit to show, the tile gets a bullet; an empty name is treated the
        // same way.
        QTest::newRow("punctuation only") << "--!" << "•";
        QTest::newRow("empty") << "" << "•";
        // The upper case of this one letter is two characters, so callers cannot count on a single
        // QChar.
        QTest::newRow("sharp s") << "ßtraße" << "SS";
        // The accent is a separate code point that stays with its base letter. The comparison is
        // by code unit, so a result composed into one character would fail.
        QTest::newRow("combining mark kept") << "e\u0301cole" << "E\u0301";
    }

    void letters()
    {
        QFETCH(QString, name);
        QFETCH(QString, letter);
        QCOMPARE(RingItems::tileLetter(name), letter);
    }

    void colours()
    {
        // The code of "a" is 97, and 97 mod 8 is 1. These fixed values hold the hash in place:
        // changing it would give existing tiles other colours.
        QCOMPARE(RingItems::tileColorIndex(QStringLiteral("a")), 1);
        QCOMPARE(RingItems::tileColor(1), 0xEB6834u);
        QCOMPARE(RingItems::tileColorIndex(QString()), 0);
        QCOMPARE(RingItems::tileColor(0), 0x2A78D6u);
        // h = (97*31 + 98) mod 65536 = 3105, index 1; wraps at 65536 for long keys.
        QCOMPARE(RingItems::tileColorIndex(QStringLiteral("ab")), 3105 % 8);
        // The top byte of the number is ignored; opacity comes from the second argument and is
        // full by default.
        QCOMPARE(ColorPaths::colorFromHex(0xFF2A78D6), ColorPaths::colorFromHex(0x2A78D6));
        QVERIFY(qAbs(ColorPaths::colorFromHex(0x2A78D6, 0.5).alphaF() - 0.5f) < 0.001f);
        QCOMPARE(ColorPaths::colorFromHex(0x2A78D6).rgb(), qRgb(0x2A, 0x78, 0xD6));
    }

    void websiteTiles()
    {
        TempHome home;
        // Equal cache keys mean that both icons share the same data, which is stronger than
        // looking alike: a second, identical drawing would have a key of its own. The names differ
        // but share an E, and the addresses differ in path alone.
        const QIcon a = RingItems::icon(site(QStringLiteral("https://example.com/a"), QStringLiteral("Example")));
        const QIcon b = RingItems::icon(site(QStringLiteral("https://example.com/b"), QStringLiteral("Elsewhere")));
        QCOMPARE(a.cacheKey(), b.cacheKey()); // same letter, same host colour: one shared tile
        const QImage image = pixels(a);
        QCOMPARE(image.size(), QSize(256, 256));
        QCOMPARE(image.pixelColor(4, 4).alpha(), 0); // outside the plate
        const int index = RingItems::tileColorIndex(QStringLiteral("example.com"));
        // Sampled halfway down and near the left edge, where the plate shows beside the letter.
        QCOMPARE(image.pixelColor(40, 128).rgb(), ColorPaths::colorFromHex(RingItems::tileColor(index)).rgb());
        // An address that does not parse is coloured by the name.
        const QIcon c = RingItems::icon(site(QStringLiteral("not a url"), QStringLiteral("Zed")));
        // The second argument of letterTile is the key for the colour; here the name serves as
        // both letter source and key.
        QCOMPARE(c.cacheKey(), RingItems::letterTile(QStringLiteral("Zed"), QStringLiteral("Zed")).cacheKey());
    }

    void savedIconsStayInTheIconsFolder()
    {
        TempHome home;
        QDir().mkpath(RingItems::iconsFolder());
        QImage red(256, 256, QImage::Format_ARGB32);
        red.fill(Qt::red);
        QVERIFY(red.save(RingItems::iconsFolder() + QStringLiteral("/a.org.png")));
        // A readable red image outside the folder, so a name that reached it would show red
        // instead of passing for a missing file.
        QVERIFY(red.save(home.filePath(QStringLiteral("outside.png"))));

        const QIcon saved = RingItems::icon(site(QStringLiteral("https://a.org"), QStringLiteral("A"), QStringLiteral("a.org.png")));
        QCOMPARE(pixels(saved).pixelColor(128, 128), QColor(Qt::red));
        for (const QString &name : {QStringLiteral("../../outside.png"), home.filePath(QStringLiteral("outside.png")),
                                    QStringLiteral(".."), QStringLiteral("sub/a.org.png")}) {
            // Only a bare file name is accepted: parent steps, absolute paths, ".." and subfolders
            // give no path at all, before any question of whether the file exists.
            QVERIFY2(!RingItems::iconFile(name), qPrintable(name));
            const QIcon icon = RingItems::icon(site(QStringLiteral("https://a.org"), QStringLiteral("A"), name));
            QVERIFY(pixels(icon).pixelColor(128, 128) != QColor(Qt::red)); // the letter tile
        }
        QCOMPARE(RingItems::iconFile(QStringLiteral("a.org.png")), RingItems::iconsFolder() + QStringLiteral("/a.org.png"));
        // Missing file: the letter tile, and the stored name is not touched (nothing is written).
        const QIcon missing = RingItems::icon(site(QStringLiteral("https://b.org"), QStringLiteral("B"), QStringLiteral("b.png")));
        // The key for the colour is the host b.org, not the item's name, just as for a website
        // that never had an icon.
        QCOMPARE(missing.cacheKey(), RingItems::letterTile(QStringLiteral("B"), QStringLiteral("b.org")).cacheKey());
    }

    void collectionTiles()
    {
        TempHome home;
        auto member = [](const QString &name) { return site(QStringLiteral("https://") + name + QStringLiteral(".org"), name); };
        RingItem g = RingItem::collection(QStringLiteral("G"));
        g.members = {member(QStringLiteral("a")), member(QStringLiteral("b"))};
        RingItem other = RingItem::collection(QStringLiteral("Other"));
        // Storing g but not "Other" is what sets up the pruning check: drawing g's tile afterwards
        // drops the one whose collection is not in the stored list. The two draws below must keep
        // their order.
        QVERIFY(RingItems::setAll({g}));

        const QIcon two = RingItems::collectionTile(other); // not stored: kept only as the one just drawn
        Q_UNUSED(two);
        const QIcon first = RingItems::collectionTile(g);
        QCOMPARE(RingItems::cachedTileCount(), 1); // the stale "Other" tile was pruned
        const QImage image = pixels(first);
        // Two members fill the top row; the bottom row shows the plate only.
        const QColor topLeft = image.pixelColor(2 * (22 + 19), 2 * (22 + 19));
        // The factor 2 turns logical into device pixels, so the samples lie at 2 * (22 + 19) = 82
        // across, and at 82 and 2 * (67 + 19) = 172 down.
        const QColor bottomLeft = image.pixelColor(2 * (22 + 19), 2 * (67 + 19));
        QCOMPARE(topLeft.rgb(), ColorPaths::colorFromHex(RingItems::tileColor(RingItems::tileColorIndex(QStringLiteral("a.org")))).rgb());
        // The plate is translucent, so an alpha below 200 tells it from an opaque member tile.
        QVERIFY(bottomLeft.alpha() < 200);

        // The stored copy of g still has two members. A new key therefore shows that the tile
        // follows the collection passed in, not the stored one.
        g.members->push_back(member(QStringLiteral("c")));
        g.members->push_back(member(QStringLiteral("d")));
        const QIcon four = RingItems::collectionTile(g);
        QVERIFY(four.cacheKey() != first.cacheKey());
        g.members->push_back(member(QStringLiteral("e"))); // a fifth member is not drawn
        QCOMPARE(RingItems::collectionTile(g).cacheKey(), four.cacheKey());
        (*g.members)[1] = member(QStringLiteral("z"));
        // Still the same number of members, but a different second one: the cached tile depends on
        // which members are drawn, not on how many there are.
        QVERIFY(RingItems::collectionTile(g).cacheKey() != four.cacheKey());
    }

    void shortcutsToolIsAbsent()
    {
        FakeWorkspace workspace;
        // Declared after the workspace, so it is destroyed first and never refers to a dead
        // object.
        platform::ScopedService<platform::Workspace> guard(workspace);
        QVERIFY(RingItems::shortcutNames().isEmpty());
        RingItems::runShortcut(QStringLiteral("Resize"), {});
        RingItems::open({RingItem::Kind::shortcut, QStringLiteral("S"), QStringLiteral("S"), {}, {}, {}});
        // One beep from running the shortcut directly and one from opening the item: a failure is
        // heard either way.
        QCOMPARE(workspace.calls, (QStringList{"beep", "beep"}));
        // Each file gets its own --input-path, and each argument is a separate list element, so
        // spaces need no quoting.
        QCOMPARE(RingItems::shortcutRunArguments(QStringLiteral("Re size"), {QUrl::fromLocalFile(QStringLiteral("/a b")), QUrl::fromLocalFile(QStringLiteral("/c"))}),
                 (QStringList{"run", "Re size", "--input-path", "/a b", "--input-path", "/c"}));
        // Blank lines are dropped, and the order ignores case and compares numbers by value, so "A
        // 9" precedes "A 10". The stray byte is not valid UTF-8 and becomes a replacement
        // character instead of losing the line.
        QCOMPARE(RingItems::parseShortcutList("B\n\na\nA 10\nA 9\n\xff"),
                 (QStringList{"a", "A 9", "A 10", "B", QStringLiteral("\uFFFD")}));
    }

    void openItems()
    {
        FakeWorkspace workspace;
        platform::ScopedService<platform::Workspace> guard(workspace);
        RingItems::open(site(QStringLiteral("https://a.org/x"), QStringLiteral("A")));
        RingItems::open(site(QStringLiteral("ht tp://bad"), QStringLiteral("B")));
        RingItems::open({RingItem::Kind::file, QStringLiteral("f"), QStringLiteral("/tmp/f"), {}, {}, {}});
        RingItems::open(RingItem::collection(QStringLiteral("C")));
        RingItems::open(RingItem::desktops());
        RingItems::open({RingItem::Kind::app, QStringLiteral("e"), QStringLiteral("/apps/e.desktop"), {}, {}, {}});
        // Six items are opened but three calls recorded: the malformed address, the collection and
        // the desktops item leave the workspace alone. Files go out as file URLs, apps as plain
        // paths.
        QCOMPARE(workspace.calls, (QStringList{"open https://a.org/x", "open file:///tmp/f", "launch /apps/e.desktop"}));
        QVERIFY(!RingItems::icon(RingItem::desktops()).isNull());
        QVERIFY(!RingItems::icon({RingItem::Kind::shortcut, QStringLiteral("S"), QStringLiteral("S"), {}, {}, {}}).isNull());
    }
};

class AppIconsTest final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void caches()
    {
        FakeWorkspace workspace;
        platform::ScopedService<platform::Workspace> guard(workspace);
        AppSource::forgetFileIcons();
        // forgetFileIcons leaves the app icons in place, so apps are counted from this starting
        // value. The request counts below also rely on the app path not having been asked for
        // before.
        const int appsBefore = AppSource::cachedIconCount().apps;
        const QUrl app = QUrl::fromLocalFile(QStringLiteral("/apps/icontest-editor.desktop"));
        const QIcon first = AppSource::icon(app);
        QCOMPARE(AppSource::icon(app).cacheKey(), first.cacheKey());
        QCOMPARE(workspace.iconRequests, 1);
        // Paths are not normalised for the cache, so this spelling is a second entry and a second
        // request.
        AppSource::icon(QUrl::fromLocalFile(QStringLiteral("/apps/./icontest-editor.desktop"))); // another spelling
        QCOMPARE(workspace.iconRequests, 2);

        const QUrl folder = QUrl::fromLocalFile(QStringLiteral("/home/me/Docs"));
        AppSource::icon(folder);
        AppSource::icon(folder);
        AppSource::icon(QUrl::fromLocalFile(QStringLiteral("/apps/Shout.DESKTOP"))); // capitals: a file icon
        // The two earlier requests, one for the folder, whose repeat is cached, and one for the
        // capitalised name make four.
        QCOMPARE(workspace.iconRequests, 4);
        QCOMPARE(AppSource::cachedIconCount().apps, appsBefore + 2);
        QCOMPARE(AppSource::cachedIconCount().files, 2);
        AppSource::forgetFileIcons();
        QCOMPARE(AppSource::cachedIconCount().files, 0);
        AppSource::icon(app);
        AppSource::icon(folder);
        // After the file icons are forgotten the app is still cached, so only the folder adds a
        // request, 4 + 1.
        QCOMPARE(workspace.iconRequests, 5);
    }

    void recentItems()
    {
        TempHome home;
        const QString dir = home.filePath(QStringLiteral("folder"));
        QDir().mkpath(dir);
        const qint64 now = QDateTime::currentSecsSinceEpoch();
        // The hidden files are the newest of all. If they were filtered out after the cut to 11,
        // they would use up places and leave fewer than 11 results.
        for (int i = 0; i < 5; ++i)
            touch(dir + QStringLiteral("/.hidden%1").arg(i), now);
        // The numbers are padded to two digits, file00 to file29, with modification times rising
        // by a second and all in the past. file29 is created last, which the birth time check
        // further down depends on.
        for (int i = 0; i < 30; ++i)
            touch(dir + QStringLiteral("/file%1").arg(i, 2, 10, QLatin1Char('0')), now - 1000 + i);
        const QList<QUrl> newest = AppSource::recentItems(QUrl::fromLocalFile(dir), 11);
        QCOMPARE(newest.size(), 11);
        for (const QUrl &url : newest)
            QVERIFY(!url.fileName().startsWith(QLatin1Char('.')));
        QVERIFY(AppSource::recentItems(QUrl::fromLocalFile(dir), 0).isEmpty());
        QVERIFY(AppSource::recentItems(QUrl::fromLocalFile(home.filePath(QStringLiteral("missing"))), 5).isEmpty());

        if (!QFileInfo(dir + QStringLiteral("/file00")).birthTime().isValid())
            QSKIP("this file system keeps no birth times; modification dates order the files");
        // Born last but changed long ago: the date it came into the folder counts. File times tick coarsely,
        // so wait until a new file is born after the last one.
        const QString probe = dir + QStringLiteral("/copied-in");
        const QDateTime last = QFileInfo(dir + QStringLiteral("/file29")).birthTime();
        const auto bornLater = [&] {
            // Opening an existing file would merely truncate it and keep its birth time, so each
            // attempt has to remove the file and create it anew.
            QFile::remove(probe);
            touch(probe, now - 365 * 86400);
            return QFileInfo(probe).birthTime() > last;
        };
        // The macro evaluates its expression again until it holds or times out, so each round
        // makes a fresh file.
        QTRY_VERIFY(bornLater());
        // value(0) yields an empty URL for an empty list, so a wrong result fails the comparison
        // instead of an index check.
        QCOMPARE(AppSource::recentItems(QUrl::fromLocalFile(dir), 1).value(0).fileName(), QStringLiteral("copied-in"));
    }

    void colourHelpers()
    {
        QImage image(200, 100, QImage::Format_ARGB32);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        QPainterPath line;
        line.moveTo(60, 50);
        line.lineTo(140, 50);
        // With a width of 40 the caps add 20 at each end, so the stroke covers x from 40 to 160:
        // 45 is inside, 30 is not.
        ColorPaths::stroke(painter, line, Qt::red, 40);
        painter.end();
        // Round caps reach half the width past both ends; solid with an empty dash.
        QCOMPARE(image.pixelColor(45, 50), QColor(Qt::red));
        QCOMPARE(image.pixelColor(100, 50), QColor(Qt::red));
        QCOMPARE(image.pixelColor(30, 50).alpha(), 0);

        const QPainterPath band = ColorPaths::outline(line, 56);
        const QRectF bounds = band.boundingRect();
        QVERIFY(qAbs(bounds.width() - (80 + 56)) < 1.0);
        QVERIFY(qAbs(bounds.height() - 56) < 1.0);
        // The band reaches 28 around the line. (35, 50) is 25 from the end at (60, 50), so it is
        // inside; (33, 25) is about 37 away, inside the bounding box but cut off by the round cap.
        QVERIFY(band.contains(QPointF(35, 50)) && !band.contains(QPointF(33, 25)));
    }
};

ONDREL_TEST(ItemIconsTest)
ONDREL_TEST(AppIconsTest)
#include "tst_itemicons.moc"
