#include "drop/promised.h"
#include "platform/fake/fakefilepromises.h"
#include "platform/registry.h"
#include "temphome.h"
#include "testrunner.h"

#include <QDir>
#include <QFile>
#include <QMimeData>
#include <QTest>
#include <QThread>

#include <utime.h>

namespace {

QStringList fileNames(const QList<QUrl> &urls)
{
    QStringList names;
    for (const QUrl &url : urls)
        names << url.fileName();
    return names;
}

void age(const QString &path, qint64 seconds)
{
    const time_t when = time_t(QDateTime::currentSecsSinceEpoch() - seconds);
    struct utimbuf times {when, when};
    QCOMPARE(::utime(QFile::encodeName(path).constData(), &times), 0);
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
        platform::ScopedService<platform::FilePromises> guard(promises);
        promises.read = [](const QMimeData &) -> std::optional<platform::FilePromiseReceivers> {
            return platform::FilePromiseReceivers{std::make_shared<platform::FakeFilePromise>(QStringList{"image/png"}, QStringList{})};
        };
        QCOMPARE(fileNames(Promised::dragged(data)), QStringList{"Promised 1.png"});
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
        QCOMPARE(fileNames(urls), (QStringList{"Promised 1.jpg", "Promised 2.png", "Promised 3"}));
        QCOMPARE(QFileInfo(urls[0].toLocalFile()).path(), Promised::receivedFolder());
        QVERIFY(!QFileInfo::exists(urls[0].toLocalFile()));
        QVERIFY(Promised::receivedFolder().startsWith(home.path())); // private, never a shared /tmp name
    }

    void receiveSortsAndCountsFailures()
    {
        TempHome home;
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
        QCOMPARE(fileNames(*received), (QStringList{"Alpha.txt", "photo 2.jpg", "photo 10.jpg"}));
        const QString subfolder = QFileInfo(received->first().toLocalFile()).path();
        QCOMPARE(QFileInfo(subfolder).path(), Promised::receivedFolder());
        QTest::qWait(50);
        QCOMPARE(calls, 1);
    }

    void promiseThatNeverArrives()
    {
        TempHome home;
        const platform::FilePromiseReceivers receivers{std::make_shared<platform::FakeFilePromise>(QStringList{"a"}, QStringList{"late.txt"}, false),
                                             std::make_shared<platform::FakeFilePromise>(QStringList{"b"}, QStringList{"here.txt"})};
        std::optional<QList<QUrl>> received;
        Promised::receive(receivers, [&](QList<QUrl> files) { received = files; }, std::chrono::milliseconds(200));
        QTest::qWait(50);
        QVERIFY(!received); // still waiting for the other promise
        QTRY_VERIFY(received.has_value());
        QCOMPARE(fileNames(*received), QStringList{"here.txt"});
    }

    void tidiesDayOldSubfolders()
    {
        TempHome home;
        const QString folder = Promised::receivedFolder();
        QDir().mkpath(folder + QStringLiteral("/old"));
        QDir().mkpath(folder + QStringLiteral("/recent"));
        age(folder + QStringLiteral("/old"), 2 * 86400);
        age(folder + QStringLiteral("/recent"), 3600);
        bool done = false;
        Promised::receive({}, [&](QList<QUrl> files) {
            done = files.isEmpty();
        });
        QTRY_VERIFY(done);
        QVERIFY(!QFileInfo::exists(folder + QStringLiteral("/old")));
        QVERIFY(QFileInfo::exists(folder + QStringLiteral("/recent")));
    }
};

ONDREL_TEST(PromisedTest)
#include "tst_promised.moc"
