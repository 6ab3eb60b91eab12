// Names as bytes: every byte string comes back from its text as it was, bytes that are not UTF-8 are seen as
// such and shown as U+FFFD, and UTF-8 is read as UTF-8.
#include "platform/rawnames.h"
#include "testrunner.h"

#include <QTest>

class RawNamesTest final : public QObject {
    Q_OBJECT
private slots:
    void roundTrip_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("raw");
        QTest::addColumn<QString>("readable");
        QTest::newRow("ASCII") << QByteArray("photo.jpg") << false << "photo.jpg";
        QTest::newRow("UTF-8") << QByteArray("caf\xc3\xa9 \xf0\x9f\x98\x80.jpg") << false << QStringLiteral("café 😀.jpg");
        QTest::newRow("Latin-1") << QByteArray("bad\xff\xfe.jpg") << true << QStringLiteral("bad\uFFFD\uFFFD.jpg");
        QTest::newRow("overlong") << QByteArray("a\xc0\x80") << true << QStringLiteral("a\uFFFD\uFFFD");
        QTest::newRow("a surrogate's bytes") << QByteArray("\xed\xb2\x80") << true << QStringLiteral("\uFFFD\uFFFD\uFFFD");
        QTest::newRow("cut short") << QByteArray("x\xe2\x82") << true << QStringLiteral("x\uFFFD\uFFFD");
        QTest::newRow("past the last code point") << QByteArray("\xf5\x80\x80\x80") << true << QStringLiteral("\uFFFD\uFFFD\uFFFD\uFFFD");
    }
    void roundTrip()
    {
        QFETCH(QByteArray, bytes);
        const QString text = platform::rawnames::text(bytes);
        QCOMPARE(platform::rawnames::bytes(text), bytes);
        QTEST(platform::rawnames::holdsRaw(text), "raw");
        QTEST(platform::rawnames::readable(text), "readable");
        if (!platform::rawnames::holdsRaw(text))
            QCOMPARE(text, QString::fromUtf8(bytes));
    }
};

ONDREL_TEST(RawNamesTest)
#include "tst_rawnames.moc"
