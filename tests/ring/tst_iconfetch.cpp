#include "ring/ringitems.h"
#include "ring/sitetile.h"
#include "ring/websiteicons.h"

#include "iconfixtures.h"
#include "loopbackserver.h"
#include "temphome.h"
#include "testrunner.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTest>

#include <memory>

using Body = LoopbackServer::Body;
using namespace IconFixtures;

namespace {

LoopbackServer::Response ok(const QByteArray &body)
{
    return {200, {}, body, Body::whole};
}

LoopbackServer::Response page(const QByteArray &links)
{
    return {200, {{"Content-Type", "text/html"}}, "<html><head>" + links + "</head></html>", Body::whole};
}

// Links to `count` icons of 512 pixels, at <prefix>0.png, <prefix>1.png…
QByteArray iconLinks(const QByteArray &prefix, int count)
{
    QByteArray links;
    for (int i = 0; i < count; ++i)
        links += "<link rel=\"icon\" sizes=\"512x512\" href=\"" + prefix + QByteArray::number(i) + ".png\">";
    return links;
}

// Waits for a fetch; a fetch that never ends fails the test through `finished`.
std::optional<QString> wait(QFuture<std::optional<QString>> future, bool &finished, int milliseconds = 30000)
{
    finished = QTest::qWaitFor([&] { return future.isFinished(); }, milliseconds);
    return finished ? future.result() : std::nullopt;
}

QImage savedTile(const QString &name)
{
    return QImage(RingItems::iconsFolder() + QLatin1Char('/') + name);
}

} // namespace

// Finding, drawing and saving a site's icon, against a server on 127.0.0.1.
class IconFetchTest final : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init() { m_home = std::make_unique<TempHome>(); }
    void cleanup() { m_home.reset(); }

    void decode_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<int>("pixelSize");
        QTest::newRow("png") << png(128) << 128;
        QTest::newRow("small png") << png(64) << 64;
        QTest::newRow("longer side of a wide image") << encoded(QImage(200, 100, QImage::Format_RGB32), "png") << 200;
        // Every representation of an icon file counts, whatever its place in the file.
        QTest::newRow("ico 48 and 128") << ico({48, 128}) << 128;
        QTest::newRow("ico 128 and 16") << ico({128, 16}) << 128;
        QTest::newRow("ico 16 and 32") << ico({16, 32}) << 32;
        QTest::newRow("text") << QByteArray("<html>not an image</html>") << 0;
        // A small file that would decode to 40 GB, and a real image past the pixel bound.
        QTest::newRow("declared gigapixels") << pngBomb(100'000) << 0;
        QTest::newRow("over the pixel bound") << png(2049) << 0;
        // 60,000 directory entries of one 256-pixel PNG in under 1 MB: one decode, not 60,000.
        QTest::newRow("ico repeating one image") << icoRepeating(256, 60000) << 256;
    }
    void decode()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(int, pixelSize);
        const std::optional<SiteTile::Icon> icon = SiteTile::decode(bytes);
        QCOMPARE(icon ? icon->pixelSize : 0, pixelSize);
    }

    void decodeStopsWhenAsked()
    {
        int asked = 0;
        QCOMPARE(SiteTile::decode(icoRepeating(256, 60000), [&] { return ++asked > 1; }), std::nullopt);
        QVERIFY(asked >= 2);
        QVERIFY(SiteTile::decode(ico({48, 128}), [] { return false; }));
    }

    void tileIsTheIconStretchedOnARoundedPlate()
    {
        QImage wide(300, 100, QImage::Format_ARGB32);
        wide.fill(Qt::blue);
        const QImage tile = SiteTile::tile(wide).convertToFormat(QImage::Format_ARGB32);
        QCOMPARE(tile.width(), 256);
        QCOMPARE(tile.height(), 256);
        // The plate spans 24 to 232 pixels; the icon fills it both ways, rounded at the corners.
        QCOMPARE(tile.pixelColor(128, 128), QColor(Qt::blue));
        QCOMPARE(tile.pixelColor(26, 128), QColor(Qt::blue));
        QCOMPARE(tile.pixelColor(128, 26), QColor(Qt::blue));
        QCOMPARE(tile.pixelColor(20, 128).alpha(), 0);
        QCOMPARE(tile.pixelColor(26, 26).alpha(), 0);
        QCOMPARE(tile.pixelColor(0, 0).alpha(), 0);
    }

    void candidatesTriedLargestFirstUntilOneIsSaved()
    {
        LoopbackServer server;
        server.route("/", page(R"(<link rel="icon" sizes="16x16" href="/i16.png"><link rel="apple-touch-icon" href="/touch.png">)"
                               R"(<link rel="icon" sizes="32x32 64x64" href="/i64.png"><link rel="mask-icon" href="/mask.png">)"
                               R"(<link rel="icon" href="/logo.svg"><link rel="icon" sizes="512x512" href="data:image/png;base64,AA">)"));
        // The declared touch icon is missing, the conventional one is below the 96-pixel floor; the
        // 64-pixel link in fact serves a 128-pixel icon, and that is the one kept.
        server.route("/apple-touch-icon.png", ok(png(64)));
        server.route("/i64.png", ok(png(128, Qt::green)));
        server.route("/i16.png", ok(png(256)));

        bool finished = false;
        const std::optional<QString> name = wait(RingItems::fetchIcon(server.url("/")), finished);
        QVERIFY(finished);
        QCOMPARE(name, QStringLiteral("127.0.0.1.png"));
        QCOMPARE(server.requestedPaths(),
                 (QList<QByteArray>{"/", "/touch.png", "/apple-touch-icon.png", "/i64.png"}));
        for (const LoopbackServer::Request &request : server.requests())
            QCOMPARE(request.headers.value("user-agent"), QByteArray("Mozilla/5.0 (Macintosh) Ondrel"));
        const QImage tile = savedTile(*name);
        QCOMPARE(tile.size(), QSize(256, 256));
        QCOMPARE(tile.pixelColor(128, 128), QColor(Qt::green));
    }

    void redirectedPageAndFallbackResolveApart()
    {
        LoopbackServer server;
        // The item names localhost; its page moves to 127.0.0.1 (the same server, told apart by Host).
        server.redirect("/start", server.url("/sub/page.html").toEncoded());
        server.route("/sub/page.html", page(R"(<link rel="icon" sizes="200x200" href="icon.png">)"));
        server.route("/apple-touch-icon.png", ok(png(180, Qt::blue)));
        QUrl site = server.url("/start");
        site.setHost(QStringLiteral("localhost"));

        bool finished = false;
        const std::optional<QString> name = wait(RingItems::fetchIcon(site), finished);
        QVERIFY(finished);
        QCOMPARE(name, QStringLiteral("localhost.png"));
        const QList<QByteArray> paths = server.requestedPaths();
        QCOMPARE(paths, (QList<QByteArray>{"/start", "/sub/page.html", "/sub/icon.png", "/apple-touch-icon.png"}));
        QVERIFY(server.requests()[2].headers.value("host").startsWith("127.0.0.1:"));
        QVERIFY(server.requests()[3].headers.value("host").startsWith("localhost:"));
    }

    void limitsLeaveTheFallback()
    {
        LoopbackServer server;
        // 3,000,001 bytes: refused whole, its icon links with it.
        QByteArray big = R"(<link rel="icon" sizes="512x512" href="/declared.png">)";
        big += QByteArray(3'000'001 - big.size(), ' ');
        server.route("/big", ok(big));
        // An icon file one byte past 1,000,000 (trailing bytes a decoder would ignore).
        QByteArray heavy = png(512);
        heavy += QByteArray(1'000'001 - heavy.size(), '\0');
        server.route("/heavy", page(R"(<link rel="icon" sizes="512x512" href="/heavy.png">)"));
        server.route("/heavy.png", ok(heavy));
        server.route("/apple-touch-icon.png", ok(png(180, Qt::blue)));

        bool finished = false;
        QCOMPARE(wait(RingItems::fetchIcon(server.url("/big")), finished), QStringLiteral("127.0.0.1.png"));
        QVERIFY(finished);
        QCOMPARE(server.requestedPaths(), (QList<QByteArray>{"/big", "/apple-touch-icon.png"}));

        QCOMPARE(wait(RingItems::fetchIcon(server.url("/heavy")), finished), QStringLiteral("127.0.0.1.png"));
        QCOMPARE(server.requestedPaths().mid(2), (QList<QByteArray>{"/heavy", "/heavy.png", "/apple-touch-icon.png"}));
        QCOMPARE(savedTile(QStringLiteral("127.0.0.1.png")).pixelColor(128, 128), QColor(Qt::blue));
    }

    void slowIconMovesOn()
    {
        LoopbackServer server;
        server.route("/", page(R"(<link rel="icon" sizes="512x512" href="/slow.png">)"));
        server.route("/slow.png", {200, {}, png(512), Body::trickle});
        server.route("/apple-touch-icon.png", ok(png(180, Qt::blue)));
        IconFetchLimits limits;
        limits.icon.timeout = std::chrono::milliseconds(500);

        bool finished = false;
        QCOMPARE(wait(RingItems::fetchIcon(server.url("/"), limits), finished), QStringLiteral("127.0.0.1.png"));
        QVERIFY(finished);
        QCOMPARE(server.requestedPaths(), (QList<QByteArray>{"/", "/slow.png", "/apple-touch-icon.png"}));
    }

    void manyLinksAreTriedAFewAtMost()
    {
        LoopbackServer server;
        server.route("/", page(iconLinks("/missing", 2000)));

        bool finished = false;
        QCOMPARE(wait(RingItems::fetchIcon(server.url("/")), finished), std::nullopt);
        QVERIFY(finished);
        QCOMPARE(server.requestedPaths().size(), 1 + IconFetchLimits().maxCandidates);
    }

    void wholeFetchEndsAtItsTimeLimit()
    {
        LoopbackServer server;
        server.route("/", page(iconLinks("/slow", 20)));
        for (int i = 0; i < 20; ++i)
            server.route("/slow" + QByteArray::number(i) + ".png", {200, {}, png(512), Body::trickle});
        IconFetchLimits limits;
        limits.total = std::chrono::milliseconds(1500);

        // Each icon alone has eight seconds; the fetch as a whole, a second and a half.
        bool finished = false;
        QCOMPARE(wait(RingItems::fetchIcon(server.url("/"), limits), finished, 6000), std::nullopt);
        QVERIFY(finished);
    }

    void craftedIconDecodesOnce()
    {
        LoopbackServer server;
        server.route("/", page(R"(<link rel="icon" sizes="256x256" href="/many.ico">)"));
        server.route("/many.ico", ok(icoRepeating(256, 60000)));
        IconFetchLimits limits;
        limits.total = std::chrono::seconds(5);

        bool finished = false;
        QCOMPARE(wait(RingItems::fetchIcon(server.url("/"), limits), finished, 10000), QStringLiteral("127.0.0.1.png"));
        QVERIFY(finished);
    }

    void quitEndsAFetchThatWaitsOnASilentServer()
    {
        LoopbackServer server;
        server.route("/", {200, {}, {}, Body::silent});
        QProcess app;
        app.setProcessChannelMode(QProcess::MergedChannels);
        // In a sanitizer build the leak check runs after main() has returned and names what it finds from the
        // debug information of every library: seconds of work, and an exit code of 1. (Qt's network thread
        // keeps a few objects whose deferred deletion cannot run once the application object is being
        // destroyed.) The suites run with that check off, and so does the helper, however the test itself was
        // started: this case times the quit, not the leak report.
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        QString sanitizer = environment.value(QStringLiteral("ASAN_OPTIONS"));
        if (!sanitizer.isEmpty())
            sanitizer += QLatin1Char(':');
        environment.insert(QStringLiteral("ASAN_OPTIONS"), sanitizer + QLatin1String("detect_leaks=0"));
        app.setProcessEnvironment(environment);
        app.start(QStringLiteral(ICONFETCH_HELPER), {server.url("/").toString()});
        QVERIFY(app.waitForStarted());
        QTRY_COMPARE_WITH_TIMEOUT(server.requestedPaths().size(), 1, 15000);
        app.closeWriteChannel();
        // The fetch's own limits would keep it for eight seconds and more. A sanitizer build on a busy machine
        // takes longer over its own exit, still well short of them.
#ifdef __SANITIZE_ADDRESS__
        constexpr int bound = 7000;
#else
        constexpr int bound = 4000;
#endif
        const bool ended = QTest::qWaitFor([&] { return app.state() == QProcess::NotRunning; }, bound);
        QVERIFY2(ended, app.readAll().constData());
        QVERIFY2(app.exitStatus() == QProcess::NormalExit && app.exitCode() == 0, app.readAll().constData());
    }

    void nothingUsableGivesNothing()
    {
        LoopbackServer server;
        server.route("/", page(R"(<link rel="icon" href="/tiny.ico"><link rel="icon" href="/text.png">)"));
        server.route("/tiny.ico", ok(ico({16, 32})));
        server.route("/text.png", ok("no picture"));
        server.route("/apple-touch-icon.png", ok(pngBomb(60'000)));

        bool finished = false;
        QCOMPARE(wait(RingItems::fetchIcon(server.url("/")), finished), std::nullopt);
        QVERIFY(finished);
        QCOMPARE(server.requestedPaths().size(), 4);
        QVERIFY(!QFile::exists(RingItems::iconsFolder() + QStringLiteral("/127.0.0.1.png")));
    }

    void failedWriteEndsTheFetch()
    {
        LoopbackServer server;
        server.route("/", page(R"(<link rel="icon" sizes="256x256" href="/a.png">)"));
        server.route("/a.png", ok(png(256)));
        server.route("/apple-touch-icon.png", ok(png(180)));
        // A file where the Icons folder belongs: neither the folder nor the tile can be made.
        QDir().mkpath(QFileInfo(RingItems::iconsFolder()).absolutePath());
        QFile blocker(RingItems::iconsFolder());
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();

        bool finished = false;
        QCOMPARE(wait(RingItems::fetchIcon(server.url("/")), finished), std::nullopt);
        QVERIFY(finished);
        QCOMPARE(server.requestedPaths(), (QList<QByteArray>{"/", "/a.png"}));
    }

    void sameHostTwiceLeavesOneWholeTile()
    {
        LoopbackServer server;
        server.route("/one", page(R"(<link rel="icon" sizes="256x256" href="/red.png">)"));
        server.route("/two", page(R"(<link rel="icon" sizes="256x256" href="/blue.png">)"));
        server.route("/red.png", ok(png(256, Qt::red)));
        server.route("/blue.png", ok(png(256, Qt::blue)));
        // A link planted under the tile's name is replaced, not written through.
        const QString outside = m_home->filePath(QStringLiteral("outside.txt"));
        QFile(outside).open(QIODevice::WriteOnly);
        QDir().mkpath(RingItems::iconsFolder());
        QVERIFY(QFile::link(outside, RingItems::iconsFolder() + QStringLiteral("/127.0.0.1.png")));

        const QFuture<std::optional<QString>> first = RingItems::fetchIcon(server.url("/one"));
        const QFuture<std::optional<QString>> second = RingItems::fetchIcon(server.url("/two"));
        bool finished = false;
        QCOMPARE(wait(first, finished), QStringLiteral("127.0.0.1.png"));
        QCOMPARE(wait(second, finished), QStringLiteral("127.0.0.1.png"));

        QCOMPARE(QDir(RingItems::iconsFolder()).entryList(QDir::Files | QDir::Hidden | QDir::System),
                 QStringList{QStringLiteral("127.0.0.1.png")});
        const QColor colour = savedTile(QStringLiteral("127.0.0.1.png")).pixelColor(128, 128);
        QVERIFY(colour == QColor(Qt::red) || colour == QColor(Qt::blue));
        QCOMPARE(QFileInfo(outside).size(), 0);
        QVERIFY(!QFileInfo(RingItems::iconsFolder() + QStringLiteral("/127.0.0.1.png")).isSymLink());
    }

private:
    std::unique_ptr<TempHome> m_home;
};

ONDREL_TEST(IconFetchTest)
#include "tst_iconfetch.moc"
