#include "platform/httpsession.h"

#include "loopbackserver.h"
#include "testrunner.h"

#include <QElapsedTimer>
#include <QTest>
#include <QTimer>

#include <zlib.h>

using platform::HttpLimits;
using platform::HttpSession;
using Body = LoopbackServer::Body;

namespace {
// A gzip body, as a server with Content-Encoding: gzip sends it.
QByteArray gzip(const QByteArray &data)
{
    z_stream stream{};
    deflateInit2(&stream, 9, Z_DEFLATED, 15 + 16, 9, Z_DEFAULT_STRATEGY); // 16: the gzip wrapper
    QByteArray out(qsizetype(deflateBound(&stream, uLong(data.size()))), '\0');
    stream.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(data.constData()));
    stream.avail_in = uInt(data.size());
    stream.next_out = reinterpret_cast<Bytef *>(out.data());
    stream.avail_out = uInt(out.size());
    deflate(&stream, Z_FINISH);
    out.resize(qsizetype(stream.total_out));
    deflateEnd(&stream);
    return out;
}

HttpLimits limits(qint64 bytes, int milliseconds = 5000)
{
    HttpLimits bounds;
    bounds.maxBodyBytes = bytes;
    bounds.timeout = std::chrono::milliseconds(milliseconds);
    return bounds;
}
} // namespace

// The bounded GET that website icons are fetched with, against a server on 127.0.0.1. get() runs its own
// event loop, which also serves the test's server on this thread.
class HttpSessionTest final : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void bodyLimit_data()
    {
        QTest::addColumn<int>("size");
        QTest::addColumn<bool>("declareLength");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("at the limit") << 1000 << true << true;
        QTest::newRow("at the limit, undeclared") << 1000 << false << true;
        QTest::newRow("one past, declared") << 1001 << true << false;
        // Without a declared length only the running count can stop it.
        QTest::newRow("one past, undeclared") << 1001 << false << false;
    }
    void bodyLimit()
    {
        QFETCH(int, size);
        QFETCH(bool, declareLength);
        QFETCH(bool, accepted);
        LoopbackServer server;
        server.route("/body", {200, {}, QByteArray(size, 'a'), declareLength ? Body::whole : Body::unsized});
        HttpSession session("Agent");
        const auto result = session.get(server.url("/body"), limits(1000, 20000));
        QCOMPARE(result.has_value(), accepted);
        if (accepted)
            QCOMPARE(result->body.size(), size);
    }

    void endlessBodyIsCutOffAtTheLimit()
    {
        LoopbackServer server;
        server.route("/endless", {200, {}, "0123456789", Body::endless});
        HttpSession session("Agent");
        QElapsedTimer clock;
        clock.start();
        QVERIFY(!session.get(server.url("/endless"), limits(200'000, 30000)));
        QVERIFY2(clock.elapsed() < 15000, "aborted at the limit, not at the time limit");
        // The client went away long before the server's own cap of 64 MB.
        QTRY_COMPARE_WITH_TIMEOUT(server.hangUps(), 1, 20000);
        QVERIFY(server.streamedBytes() < 16 * 1024 * 1024);
    }

    void timeLimitIsTotalNotIdle()
    {
        LoopbackServer server;
        // A byte every 50 ms: an idle time-out would never fire.
        server.route("/slow", {200, {}, "slow", Body::trickle});
        HttpSession session("Agent");
        QElapsedTimer clock;
        clock.start();
        QVERIFY(!session.get(server.url("/slow"), limits(1'000'000, 700)));
        QVERIFY(clock.elapsed() >= 600);
        QVERIFY(clock.elapsed() < 8000);
        QTRY_COMPARE_WITH_TIMEOUT(server.hangUps(), 1, 20000);
    }

    void decodedBytesCount()
    {
        LoopbackServer server;
        const QByteArray page = "<html>" + QByteArray(10'000, ' ') + "</html>";
        // Qt asks for compressed bodies and inflates them; the limit applies to what comes out.
        server.route("/small", {200, {{"Content-Encoding", "deflate"}}, qCompress(page).mid(4), Body::whole});
        server.route("/bomb", {200, {{"Content-Encoding", "deflate"}}, qCompress(QByteArray(5'000'000, '\0'), 9).mid(4),
                               Body::whole});
        // A gzip bomb: 64 KB on the wire, 64 MB inflated.
        server.route("/gzip", {200, {{"Content-Encoding", "gzip"}}, gzip(QByteArray(64000000, '\0')), Body::whole});
        HttpSession session("Agent");
        const auto small = session.get(server.url("/small"), limits(20'000));
        QVERIFY(small);
        QCOMPARE(small->body, page);
        // A few kilobytes on the wire, five megabytes inflated.
        QVERIFY(!session.get(server.url("/bomb"), limits(3'000'000)));
        QElapsedTimer clock;
        clock.start();
        QVERIFY(!session.get(server.url("/gzip"), limits(1000000, 30000)));
        QVERIFY2(clock.elapsed() < 15000, "stopped at the size limit, not at the time limit");
    }

    void redirectsStatusAndAgent()
    {
        LoopbackServer server;
        server.redirect("/a", "/b", 301);
        server.redirect("/b", server.url("/c").toEncoded());
        server.route("/c", {200, {}, "done", Body::whole});
        server.route("/made", {201, {}, "made", Body::whole});
        server.redirect("/to-file", "file:///etc/hostname");
        server.redirect("/to-ftp", "ftp://127.0.0.1/x");
        server.redirect("/loop", "/loop");

        HttpSession session("Mozilla/5.0 (Macintosh) Ondrel");
        const auto followed = session.get(server.url("/a"), limits(100));
        QVERIFY(followed);
        QCOMPARE(followed->body, QByteArray("done"));
        QCOMPARE(followed->finalUrl, server.url("/c"));
        QCOMPARE(followed->status, 200);
        QCOMPARE(server.requests().first().headers.value("user-agent"), QByteArray("Mozilla/5.0 (Macintosh) Ondrel"));
        QCOMPARE(session.get(server.url("/made"), limits(100))->status, 201);

        // Error statuses, hops off the web, endless redirects and other schemes give nothing.
        QVERIFY(!session.get(server.url("/missing"), limits(100)));
        QVERIFY(!session.get(server.url("/to-file"), limits(100)));
        QVERIFY(!session.get(server.url("/to-ftp"), limits(100)));
        QVERIFY(!session.get(server.url("/loop"), limits(100)));
        QVERIFY(!session.get(QUrl(QStringLiteral("file:///etc/hostname")), limits(100)));
        QVERIFY(!server.requestedPaths().contains("/x"));
    }

    void cancelFlagStopsARunningRequest()
    {
        LoopbackServer server;
        server.route("/slow", {200, {}, "slow", Body::trickle});
        std::atomic_bool cancel{false};
        HttpSession session("Agent");
        session.setCancelFlag(&cancel);
        QTimer::singleShot(200, [&] { cancel = true; });
        QElapsedTimer clock;
        clock.start();
        QVERIFY(!session.get(server.url("/slow"), limits(1'000'000, 10000)));
        QVERIFY(clock.elapsed() < 8000);
    }
};

ONDREL_TEST(HttpSessionTest)
#include "tst_httpsession.moc"
