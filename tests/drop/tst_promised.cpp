/*
 * Drives the handling of promised files, from a drag's data to files on disk, with fake promises
 * in place of a real source. A registered reader turns the drag's data into receivers; these give
 * placeholder URLs before anything exists, and later real files, handed to a callback once the
 * wait ends. Receiving finishes through the event loop, so the tests spin it before they look at
 * the result. Each test makes its own temporary home first, because the received folder lies under
 * it, and so depends on no other test.
 */
#include "drop/promised.h"
#include "platform/filedates.h"
#include "platform/fake/fakefilepromises.h"
#include "platform/registry.h"
#include "temphome.h"
#include "testrunner.h"

#include <QDir>
#include <QFile>
#include <QMimeData>
#include <QTest>
#include <QThread>


namespace {

QStringList fileNames(const QList<QUrl> &urls)
{
    QStringList names;
    for (const QUrl &url : urls)
        names << url.fileName();
    return names;
}


} // namespace

class PromisedTest final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void urlsWinOverPromises()
    {
        TempHome home;
        QMimeData data;
        QVERIFY(Promised::dragged(data).isEmpty());
        QVERIFY(!Promised::receivers(data)); // no reader of promises on this desktop

        platform::FakeFilePromises promises;
        // Declared after the fake, so it is destroyed first and the registration never outlives
        // the object it refers to.
        platform::ScopedService<platform::FilePromises> guard(promises);
        promises.read = [](const QMimeData &) -> std::optional<platform::FilePromiseReceivers> {
            return platform::FilePromiseReceivers{std::make_shared<platform::FakeFilePromise>(QStringList{"image/png"}, QStringList{})};
        };
        QCOMPARE(fileNames(Promised::dragged(data)), QStringList{"Promised 1.png"});
        // With URLs present the promise is ignored, though the reader is still registered; the web
        // address counts as well as the local file.
        data.setUrls({QUrl::fromLocalFile(QStringLiteral("/tmp/a.txt")), QUrl(QStringLiteral("https://example.com/"))});
        QCOMPARE(Promised::dragged(data), Promised::urls(data));
        QCOMPARE(Promised::urls(data).size(), 2);
    }

    void placeholders()
    {
        TempHome home;
        const platform::FilePromiseReceivers receivers{std::make_shared<platform::FakeFilePromise>(QStringList{"image/jpeg", "image/png"}, QStringList{}),
                                             std::make_shared<platform::FakeFilePromise>(QStringList{}, QStringList{})};
        const QList<QUrl> urls = Promised::placeholders(receivers);
        // The number runs on across receivers: the first takes 1 and 2 for its two types, the
        // second takes 3. A promise that names no type still gets one placeholder, without a
        // suffix.
        QCOMPARE(fileNames(urls), (QStringList{"Promised 1.jpg", "Promised 2.png", "Promised 3"}));
        QCOMPARE(QFileInfo(urls[0].toLocalFile()).path(), Promised::receivedFolder());
        QVERIFY(!QFileInfo::exists(urls[0].toLocalFile()));
        QVERIFY(Promised::receivedFolder().startsWith(home.path())); // private, never a shared /tmp name
    }

    void receiveSortsAndCountsFailures()
    {
        TempHome home;
        // The empty name plays a file that failed to come: three were promised here, two arrive.
        const platform::FilePromiseReceivers receivers{
            std::make_shared<platform::FakeFilePromise>(QStringList{"a", "b", "c"}, QStringList{"photo 10.jpg", "", "photo 2.jpg"}),
            std::make_shared<platform::FakeFilePromise>(QStringList{}, QStringList{"Alpha.txt"})};
        std::optional<QList<QUrl>> received;
        int calls = 0;
        Promised::receive(receivers, [&](QList<QUrl> files) {
            received = files;
            ++calls;
        });
        QTRY_VERIFY(received.has_value());
        // The order spans both receivers and reads digits as numbers: 2 comes before 10, where
        // plain text order would put "photo 10.jpg" first.
        QCOMPARE(fileNames(*received), (QStringList{"Alpha.txt", "photo 2.jpg", "photo 10.jpg"}));
        const QString subfolder = QFileInfo(received->first().toLocalFile()).path();
        QCOMPARE(QFileInfo(subfolder).path(), Promised::receivedFolder());
        // Leaves time for a second callback, which a count taken at once would miss.
        QTest::qWait(50);
        QCOMPARE(calls, 1);
    }

    void promiseThatNeverArrives()
    {
        TempHome home;
        // The false keeps this promise from ever delivering, so only the 200 ms limit can end the
        // wait.
        const platform::FilePromiseReceivers receivers{std::make_shared<platform::FakeFilePromise>(QStringList{"a"}, QStringList{"late.txt"}, false),
                                             std::make_shared<platform::FakeFilePromise>(QStringList{"b"}, QStringList{"here.txt"})};
        std::optional<QList<QUrl>> received;
        Promised::receive(receivers, [&](QList<QUrl> files) { received = files; }, std::chrono::milliseconds(200));
        QTest::qWait(50);
        QVERIFY(!received); // still waiting for the other promise
        QTRY_VERIFY(received.has_value());
        QCOMPARE(fileNames(*received), QStringList{"here.txt"});
    }

    // What came more than a day ago goes, by birth time (else last change); unreadable dates count as old;
    // a link is removed as a link, never followed.
    void tidiesWhatCameADayAgo()
    {
        TempHome home;
        const QString folder = Promised::receivedFolder();
        for (const char *name : {"old", "recent", "unreadable", "outside"})
            QVERIFY(QDir().mkpath(folder + QLatin1Char('/') + QLatin1String(name)));
        // The link's target, outside the received folder; the folder named "outside" is an
        // ordinary entry within it.
        const QString outside = home.filePath(QStringLiteral("keep"));
        QVERIFY(QDir().mkpath(outside));
        QFile kept(outside + QStringLiteral("/precious.txt"));
        QVERIFY(kept.open(QIODevice::WriteOnly));
        kept.close();
        QVERIFY(QFile::link(outside, folder + QStringLiteral("/link")));
        // Nanoseconds, about 1.7e18, which fits qint64; the product would overflow an int. A fixed
        // clock keeps the ages exact.
        const qint64 now = qint64(1700000000) * 1000000000;
        const qint64 hour = qint64(3600) * 1000000000;
        Promised::tidy(folder, now, [&](const QString &path) -> std::optional<qint64> {
            const QString name = QFileInfo(path).fileName();
            if (name == QLatin1String("recent") || name == QLatin1String("outside"))
                return now - hour;
            if (name == QLatin1String("unreadable"))
                return std::nullopt;
            // Reached by "old" and by "link": at 48 hours both are past the one-day limit.
            return now - 48 * hour;
        });
        QCOMPARE(QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System, QDir::Name),
                 QStringList({"outside", "recent"}));
        QVERIFY(QFileInfo::exists(outside + QStringLiteral("/precious.txt")));
        // The real dates: a folder made now is young.
        Promised::tidy(folder, QDateTime::currentMSecsSinceEpoch() * 1000000, platform::filedates::added);
        QVERIFY(QFileInfo::exists(folder + QStringLiteral("/recent")));
    }
};

ONDREL_TEST(PromisedTest)
#include "tst_promised.moc"
