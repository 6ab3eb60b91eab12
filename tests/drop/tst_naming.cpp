// Output names: the counting rule, claims that two jobs never share, the output being written, the
// leftovers a stopped writer leaves, what giving a name up may remove, and names kept within the folder's limit.
#include "drop/naming.h"
#include "platform/fileclaims.h"
#include "platform/pendingoutput.h"
#include "testrunner.h"

#include <QDir>
#include <QDirIterator>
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

    // A writer that stops half way: its claimed name and the file it was writing beside it go; files that
    // only look like its leftovers, and neighbours, stay.
    void leftoversGoWithTheOutput()
    {
        QTemporaryDir dir;
        for (const char *name : {"clip.mp4.sb-1a2b", "clip.mp4.backup", "clip 2.mp4"})
            touch(dir.filePath(QString::fromLatin1(name)));
        const QString clip = DropNaming::destination(QStringLiteral("clip"), std::nullopt, QStringLiteral("mp4"), dir.path());
        PendingOutput half(clip);
        QVERIFY(half.isValid());
        DropNaming::removeWithLeftovers(clip);
        QDir listing(dir.path());
        QCOMPARE(listing.entryList(QDir::Files, QDir::Name), QStringList({"clip 2.mp4", "clip.mp4.backup", "clip.mp4.sb-1a2b"}));
    }

    // Giving a claimed name up removes only what this process made there and nobody changed since: what the
    // user put at the name (data written into the claim, a new file, a link, a file in a claimed folder)
    // stays, and so does the link's target. The file being written beside it goes in every case.
    void givingUpKeepsWhatIsNotOurs_data()
    {
        QTest::addColumn<QString>("change");
        QTest::addColumn<bool>("folder");
        QTest::addColumn<QStringList>("left");
        QTest::newRow("untouched") << "" << false << QStringList{"target.txt"};
        QTest::newRow("data written into the claim") << "write" << false << QStringList{"long.aiff", "target.txt"};
        QTest::newRow("a new file with data") << "replace" << false << QStringList{"long.aiff", "target.txt"};
        QTest::newRow("a link") << "link" << false << QStringList{"long.aiff", "target.txt"};
        QTest::newRow("a folder of our own outputs") << "" << true << QStringList{"target.txt"};
        QTest::newRow("a folder with the user's file") << "write" << true << QStringList{"long", "long/mine.txt", "target.txt"};
    }
    void givingUpKeepsWhatIsNotOurs()
    {
        QFETCH(QString, change);
        QFETCH(bool, folder);
        for (const bool stopped : {false, true}) {
            QTemporaryDir dir;
            QFile target(dir.filePath(QStringLiteral("target.txt")));
            QVERIFY(target.open(QIODevice::WriteOnly));
            target.write("precious");
            target.close();
            const QString claimed = DropNaming::destination(QStringLiteral("long"), std::nullopt,
                                                            folder ? QString() : QStringLiteral("aiff"), dir.path(), folder);
            std::optional<PendingOutput> pending;
            if (folder) {
                // Two outputs of ours in the folder: one finished, one being written.
                DropNaming::Output page(QStringLiteral("page 1"), std::nullopt, QStringLiteral("png"), claimed);
                QVERIFY(DropNaming::write("png", page.path()));
                QVERIFY(page.keep());
                pending.emplace(claimed + QStringLiteral("/page 2.png"));
                if (change == u"write") {
                    QFile mine(claimed + QStringLiteral("/mine.txt"));
                    QVERIFY(mine.open(QIODevice::WriteOnly));
                    mine.write("my notes");
                }
            } else {
                pending.emplace(claimed);
                if (change == u"write" || change == u"replace") {
                    if (change == u"replace")
                        QVERIFY(QFile::remove(claimed));
                    QFile mine(claimed);
                    QVERIFY(mine.open(QIODevice::WriteOnly | QIODevice::Append));
                    mine.write("my notes");
                } else if (change == u"link") {
                    QVERIFY(QFile::remove(claimed));
                    QVERIFY(QFile::link(target.fileName(), claimed));
                }
            }
            QVERIFY(pending->isValid());
            // Given up by the writer, or by a stop that removes the output being written.
            if (stopped)
                DropNaming::removeWithLeftovers(claimed);
            else
                DropNaming::abandon(claimed);

            QStringList left;
            QDirIterator entries(dir.path(), QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                                 QDirIterator::Subdirectories);
            while (entries.hasNext())
                left << QDir(dir.path()).relativeFilePath(entries.next());
            left.sort();
            QTEST(left, "left");
            QFile kept(target.fileName());
            QVERIFY(kept.open(QIODevice::ReadOnly));
            QCOMPARE(kept.readAll(), QByteArray("precious"));
            if (change == u"write" && !folder) {
                QFile notes(claimed);
                QVERIFY(notes.open(QIODevice::ReadOnly));
                QCOMPARE(notes.readAll(), QByteArray("my notes"));
            }
            DropNaming::finished(claimed);
        }
    }

    // Every name made stays within the longest name the folder takes: the output's own name is cut before
    // its suffix and extension (on a character boundary, and still counting " 2", " 3"…), and the file it is
    // written through first is named within the limit too.
    void namesWithinTheFolderLimit_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("251 bytes") << QString(247, u'a');
        QTest::newRow("255 bytes") << QString(251, u'b');
        QTest::newRow("255 bytes of two-byte characters") << QString(127, u'é') + QStringLiteral("x");
        QTest::newRow("four-byte characters") << QString(QStringLiteral("😀")).repeated(63);
    }
    void namesWithinTheFolderLimit()
    {
        QFETCH(QString, name);
        QTemporaryDir dir;
        const qsizetype limit = platform::fileclaims::nameLimit(dir.path());
        QStringList made;
        for (int i = 0; i < 3; ++i) {
            const QString path = DropNaming::destination(name, QStringLiteral("smaller"), QStringLiteral("png"), dir.path());
            const QString file = QFileInfo(path).fileName();
            QVERIFY2(QFileInfo(path).isFile(), qPrintable(path));
            QVERIFY(file.toUtf8().size() <= limit);
            QVERIFY(name.startsWith(file.left(file.indexOf(QStringLiteral(" (smaller)")))));
            QCOMPARE(QString::fromUtf8(file.toUtf8()), file); // whole characters
            made << file;
            QVERIFY(DropNaming::write("picture", path));
            DropNaming::finished(path);
        }
        QVERIFY(made[0].endsWith(QStringLiteral(" (smaller).png")));
        QVERIFY(made[1].endsWith(QStringLiteral(" (smaller) 2.png")));
        QVERIFY(made[2].endsWith(QStringLiteral(" (smaller) 3.png")));
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files).size(), 3);
    }

    void fitName_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("tail");
        QTest::addColumn<int>("limit");
        QTest::addColumn<QString>("fitted");
        QTest::newRow("fits") << "photo" << ".png" << 9 << "photo";
        QTest::newRow("cut") << "photograph" << ".png" << 9 << "photo";
        QTest::newRow("not inside a character") << "aéé" << ".png" << 8 << "aé";
        QTest::newRow("not inside a pair") << "a😀" << ".png" << 8 << "a";
        QTest::newRow("no spaces before the tail") << "Trip to Rome" << " 2.png" << 14 << "Trip to";
        QTest::newRow("tail too long") << "photo" << ".png" << 3 << "";
    }
    void fitName()
    {
        QFETCH(QString, name);
        QFETCH(QString, tail);
        QFETCH(int, limit);
        QTEST(platform::fileclaims::fitName(name, tail, limit), "fitted");
    }
};

ONDREL_TEST(NamingTest)
#include "tst_naming.moc"
