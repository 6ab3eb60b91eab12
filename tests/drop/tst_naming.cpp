// Output names: the counting rule, claims that two jobs never share, the output being written, and the
// leftovers a stopped writer leaves.
#include "drop/naming.h"
#include "testrunner.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <thread>
#include <vector>

namespace {

void touch(const QString &path)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("x");
}

} // namespace

class NamingTest final : public QObject {
    Q_OBJECT

private slots:
    void counting_data()
    {
        QTest::addColumn<QStringList>("existing");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("suffix");
        QTest::addColumn<QString>("ext");
        QTest::addColumn<QString>("expected");
        QTest::newRow("free") << QStringList() << "photo" << "smaller" << "jpg" << "photo (smaller).jpg";
        QTest::newRow("after the suffix") << QStringList{"photo (smaller).jpg"} << "photo" << "smaller" << "jpg"
                                          << "photo (smaller) 2.jpg";
        QTest::newRow("third") << QStringList{"photo (smaller).jpg", "photo (smaller) 2.jpg"} << "photo" << "smaller" << "jpg"
                               << "photo (smaller) 3.jpg";
        QTest::newRow("no suffix") << QStringList{"Archive.zip"} << "Archive" << "" << "zip" << "Archive 2.zip";
        QTest::newRow("folder taken") << QStringList{"Slides/"} << "Slides" << "" << "" << "Slides 2";
        QTest::newRow("point in the name") << QStringList() << "notes.final" << "" << "pdf" << "notes.final.pdf";
        QTest::newRow("dangling link counts as taken") << QStringList{"gone.png@"} << "gone" << "" << "png" << "gone 2.png";
    }
    void counting()
    {
        QFETCH(QStringList, existing);
        QFETCH(QString, suffix);
        QTemporaryDir dir;
        for (const QString &entry : existing) {
            if (entry.endsWith(QLatin1Char('/')))
                QVERIFY(QDir(dir.path()).mkdir(entry.chopped(1)));
            else if (entry.endsWith(QLatin1Char('@')))
                QVERIFY(QFile::link(dir.filePath(QStringLiteral("nowhere")), dir.filePath(entry.chopped(1))));
            else
                touch(dir.filePath(entry));
        }
        QFETCH(QString, name);
        QFETCH(QString, ext);
        const QString made = DropNaming::destination(name, suffix.isEmpty() ? std::nullopt : std::optional(suffix), ext, dir.path());
        QTEST(QFileInfo(made).fileName(), "expected");
        // Claimed at once, as a file or, for no extension, a folder; existing entries untouched.
        QCOMPARE(QFileInfo(made).isDir(), ext.isEmpty());
        QCOMPARE(DropNaming::writing(), std::optional<QString>(made));
        for (const QString &entry : existing)
            if (!entry.endsWith(QLatin1Char('/')) && !entry.endsWith(QLatin1Char('@')))
                QCOMPARE(QFileInfo(dir.filePath(entry)).size(), 1);
        DropNaming::abandon(made);
        QVERIFY(!QFileInfo::exists(made));
        QVERIFY(!DropNaming::writing());
    }

    // Many writers choosing names at the same moment in one folder each get a name of their own.
    void concurrentJobsNeverShare()
    {
        QTemporaryDir dir;
        constexpr int writers = 8, each = 25;
        std::vector<QStringList> names(writers);
        std::vector<std::thread> threads;
        for (int w = 0; w < writers; ++w)
            threads.emplace_back([&, w] {
                for (int i = 0; i < each; ++i)
                    names[size_t(w)] << DropNaming::destination(QStringLiteral("photo"), QStringLiteral("smaller"), QStringLiteral("jpg"), dir.path());
            });
        for (std::thread &t : threads)
            t.join();
        QSet<QString> all;
        for (const QStringList &list : names)
            for (const QString &name : list)
                all.insert(name);
        QCOMPARE(all.size(), writers * each);
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files).size(), writers * each);
    }

    // Two separate processes: the other job claims names with the same rule while this one does.
    void concurrentProcessesNeverShare()
    {
        QTemporaryDir dir;
        QProcess other;
        other.start(QStringLiteral(ONDREL_NAMECLAIMS), {dir.path(), QStringLiteral("40")});
        QVERIFY(other.waitForStarted());
        QStringList mine;
        for (int i = 0; i < 40; ++i)
            mine << DropNaming::destination(QStringLiteral("Archive"), std::nullopt, QStringLiteral("zip"), dir.path());
        QVERIFY(other.waitForFinished(20000));
        const QStringList theirs = QString::fromUtf8(other.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        QCOMPARE(theirs.size(), 40);
        QSet<QString> all(mine.begin(), mine.end());
        all.unite(QSet<QString>(theirs.begin(), theirs.end()));
        QCOMPARE(all.size(), 80);
    }

    void finishedOutputsStay()
    {
        QTemporaryDir dir;
        QString kept;
        {
            DropNaming::Output first(QStringLiteral("a"), std::nullopt, QStringLiteral("txt"), dir.path());
            kept = *first.keep();
            DropNaming::Output second(QStringLiteral("b"), std::nullopt, QStringLiteral("txt"), dir.path());
            QCOMPARE(DropNaming::writing(), std::optional<QString>(second.path()));
            // `second` is dropped unkept: it goes, the kept one stays.
        }
        QVERIFY(QFileInfo::exists(kept));
        QVERIFY(!QFileInfo::exists(dir.filePath(QStringLiteral("b.txt"))));
        QVERIFY(!DropNaming::writing());
        // A path never claimed here is never removed.
        touch(dir.filePath(QStringLiteral("user.txt")));
        DropNaming::abandon(dir.filePath(QStringLiteral("user.txt")));
        QVERIFY(QFileInfo::exists(dir.filePath(QStringLiteral("user.txt"))));
    }

    void leftoversGoWithTheOutput()
    {
        QTemporaryDir dir;
        for (const char *name : {"clip.mp4", "clip.mp4.sb-1a2b", "clip.mp4.sb-x.mp4", "clip.mp4.backup", "clip 2.mp4"})
            touch(dir.filePath(QString::fromLatin1(name)));
        DropNaming::removeWithLeftovers(dir.filePath(QStringLiteral("clip.mp4")));
        QDir listing(dir.path());
        QCOMPARE(listing.entryList(QDir::Files, QDir::Name), QStringList({"clip 2.mp4", "clip.mp4.backup"}));
    }
};

ONDREL_TEST(NamingTest)
#include "tst_naming.moc"
