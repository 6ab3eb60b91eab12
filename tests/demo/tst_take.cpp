// The take folder's files and the recording run: formats, privacy, which takes a command line records, and
// what a take holds when its recording does not start.
#include "demo/clipdeadline.h"
#include "demo/take.h"
#include "demofixture.h"
#include "testrunner.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QTest>
#include <QTimer>

namespace {

// Missing and unreadable files come back empty, so the comparisons below fail on them without a
// separate check.
QByteArray contents(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

// The first tests check the text formats through Take's static functions alone. The later ones
// play whole runs through DemoFixture and read the files left in the run folder, and the deadline
// test races small coroutines on the real event loop.
class TakeTest final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void progressLine_data()
    {
        // Empty until the recording has begun; such lines are stamped 0.0.
        QTest::addColumn<std::optional<double>>("elapsed");
        QTest::addColumn<QString>("take");
        QTest::addColumn<QByteArray>("line");
        QTest::newRow("before the recording") << std::optional<double>() << QStringLiteral("dark")
                                              << QByteArray("0.0  dark  setting the stage\n");
        // Seconds are given to one decimal, so 12.34 becomes 12.3.
        QTest::newRow("while recording") << std::optional<double>(12.34) << QStringLiteral("light")
                                         << QByteArray("12.3  light  setting the stage\n");
        // An empty take name keeps the separators on both sides, hence four spaces after 0.0.
        QTest::newRow("no take") << std::optional<double>() << QString() << QByteArray("0.0    setting the stage\n");
    }
    void progressLine()
    {
        QFETCH(std::optional<double>, elapsed);
        QFETCH(QString, take);
        QFETCH(QByteArray, line);
        QCOMPARE(Take::progressLine(elapsed, take, QStringLiteral("setting the stage")), line);
    }

    void notesAndLog()
    {
        // A take without notes says so in words, so its file is never empty.
        QCOMPARE(Take::notesText({}), QByteArray("Nothing missed.\n"));
        QCOMPARE(Take::notesText({QStringLiteral("a"), QStringLiteral("b")}), QByteArray("a\nb\n"));
        // Parsed instead of compared as text, so spacing and the order of keys may change without
        // breaking the test.
        const QJsonObject log = QJsonDocument::fromJson(
                                    Take::logJson({1920, 1080}, 2, true, QJsonArray{QJsonObject{{QStringLiteral("t"), 0.5}}}))
                                    .object();
        QCOMPARE(log.value(QLatin1String("screen")).toArray(), (QJsonArray{1920, 1080}));
        QCOMPARE(log.value(QLatin1String("scale")).toDouble(), 2.0);
        QCOMPARE(log.value(QLatin1String("dark")).toBool(), true);
        QCOMPARE(log.value(QLatin1String("events")).toArray().size(), 1);
    }

    void runRecordsTheAskedTakes_data()
    {
        QTest::addColumn<QStringList>("options");
        QTest::addColumn<QStringList>("takes");
        QTest::newRow("both appearances") << QStringList{QStringLiteral("--scene"), QStringLiteral("put-away")}
                                          << QStringList{QStringLiteral("dark"), QStringLiteral("light")};
        // With no value after it the option limits nothing, so both takes are recorded.
        QTest::newRow("--only as the last argument is ignored")
            << QStringList{QStringLiteral("--scene"), QStringLiteral("put-away"), QStringLiteral("--only")}
            << QStringList{QStringLiteral("dark"), QStringLiteral("light")};
        QTest::newRow("only light") << QStringList{QStringLiteral("--scene"), QStringLiteral("put-away"), QStringLiteral("--only"), QStringLiteral("light")}
                                    << QStringList{QStringLiteral("light")};
        // Asking for an appearance the scene lacks records nothing instead of falling back to the
        // other one. The options also come in the opposite order here, which must make no
        // difference.
        QTest::newRow("icon size has no light take")
            << QStringList{QStringLiteral("--only"), QStringLiteral("light"), QStringLiteral("--scene"), QStringLiteral("icon-size")}
            << QStringList();
    }
    void runRecordsTheAskedTakes()
    {
        QFETCH(QStringList, options);
        QFETCH(QStringList, takes);
        DemoFixture f;
        f.ring.items.insert(QStringLiteral("Web"), {900, 700});
        // The folder name is relative and ends up under the fixture's home, where it is looked up
        // below. The options of the row come after it.
        f.play(f.recorder->run(QStringList{QStringLiteral("ondrel"), QStringLiteral("--record-demo"), QStringLiteral("run")} + options));
        QVERIFY(f.quitCalled);
        const QDir run(f.home.filePath(QStringLiteral("run")));
        QStringList made = run.entryList(QDir::Dirs | QDir::NoDotAndDotDot);
        made.sort();
        // Sorted as a copy, because `takes` has to keep the order of recording: its first entry is
        // expected on the first progress line.
        QStringList expected = takes;
        expected.sort();
        QCOMPARE(made, expected);
        for (const QString &take : takes) {
            const QString folder = run.filePath(take);
            QCOMPARE(QFileInfo(folder).permissions() & (QFile::ReadOther | QFile::ReadGroup), QFile::Permissions());
            for (const char *name : {Take::logFile, Take::notesFile})
                QCOMPARE(QFileInfo(folder + u'/' + QLatin1String(name)).permissions() & (QFile::ReadOther | QFile::ReadGroup),
                         QFile::Permissions());
            const QJsonObject log = QJsonDocument::fromJson(contents(folder + QStringLiteral("/log.json"))).object();
            QCOMPARE(log.value(QLatin1String("dark")).toBool(), take == QLatin1String("dark"));
            // Comes to 249: one event, then two equal rounds of 2 + 48 + 2 + 72 = 124. A change to
            // the scene's steps or to how often they are logged changes this number.
            QCOMPARE(log.value(QLatin1String("events")).toArray().size(), 1 + 2 * (2 + 48 + 2 + 72));
        }
        // Without a take there is no progress to check.
        if (!takes.isEmpty()) {
            const QByteArray progress = contents(run.filePath(QStringLiteral("progress.txt")));
            QVERIFY(progress.startsWith("0.0  " + takes.first().toUtf8() + "  setting the stage\n"));
            QVERIFY(progress.contains("  put away 1\n"));
            QCOMPARE(QFileInfo(run.filePath(QStringLiteral("progress.txt"))).permissions() & QFile::ReadOther, QFile::Permissions());
        }
    }

    // The take's folder still gets its notes and its log, so a failed recording can be told from
    // one that was never tried.
    void aTakeWhoseRecordingDoesNotStart()
    {
        DemoFixture f;
        f.recorderStarts = false;
        f.play(f.recorder->run({QStringLiteral("--record-demo"), QStringLiteral("run"), QStringLiteral("--scene"),
                                QStringLiteral("put-away"), QStringLiteral("--only"), QStringLiteral("dark")}));
        const QString take = f.home.filePath(QStringLiteral("run/dark"));
        // The stage's own complaint (no browser window here), then the recording's.
        QCOMPARE(contents(take + QStringLiteral("/notes.txt")), QByteArray("no Web window came up\nThe recording didn't start.\n"));
        // The log is written even so, but holds no events.
        QCOMPARE(QJsonDocument::fromJson(contents(take + QStringLiteral("/log.json"))).object().value(QLatin1String("events")).toArray().size(), 0);
        QVERIFY(f.printed.contains(QStringLiteral("recording: cannot start")));
    }

    void runningTwiceAppendsProgress()
    {
        DemoFixture f;
        for (int i = 0; i < 2; ++i)
            f.play(f.recorder->run({QStringLiteral("--record-demo"), QStringLiteral("run"), QStringLiteral("--scene"),
                                    QStringLiteral("put-away"), QStringLiteral("--only"), QStringLiteral("dark")}));
        // One take writes this text once, so two means that the second run added to the file of
        // the first instead of replacing it.
        QCOMPARE(contents(f.home.filePath(QStringLiteral("run/progress.txt"))).count("setting the stage"), 2);
    }

    // A clip is given up where it stands when its time runs out; one that ends first is not. Nothing of a
    // race outlives it: once its frame is gone, its time limit passing touches neither that frame nor a
    // later race on the same deadline (which would be resumed early, or read freed memory).
    void clipDeadline_data()
    {
        // Picks the coroutine to race: 0 hangs, 1 ends at once, 2 ends on a later turn.
        QTest::addColumn<int>("kind");
        QTest::addColumn<bool>("overran");
        QTest::newRow("the clip hangs") << 0 << true;
        QTest::newRow("the clip ends at once") << 1 << false;
        QTest::newRow("the clip ends on a later turn") << 2 << false;
    }
    void clipDeadline()
    {
        QFETCH(int, kind);
        QFETCH(bool, overran);
        // Goes on at the event loop's next turn.
        struct NextTurn {
            bool await_ready() { return false; }
            // The timer holds a bare handle, so the waiting coroutine's frame must still exist
            // when the event loop gets to it.
            void await_suspend(std::coroutine_handle<> h) { QTimer::singleShot(0, [h] { h.resume(); }); }
            void await_resume() {}
        };
        // Nobody ever resumes this one; it goes away only when its task is destroyed.
        const auto hangs = []() -> demo::Task<void> { co_await std::suspend_always{}; };
        const auto endsAtOnce = []() -> demo::Task<void> { co_return; };
        const auto endsLater = []() -> demo::Task<void> { co_await NextTurn{}; };
        // Takes everything by reference and captures nothing, so the deadline, the clip and the
        // result all have to outlive the returned task.
        const auto race = [](demo::ClipDeadline &deadline, demo::Task<void> &clip, double seconds,
                             std::optional<bool> &result) -> demo::Task<void> {
            result = co_await deadline.run(clip, seconds);
        };

        demo::ClipDeadline deadline;
        // Declared outside the block below so that it can still be examined once the race is over.
        // The test never starts it; the deadline does.
        demo::Task<void> clip = kind == 0 ? hangs() : kind == 1 ? endsAtOnce() : endsLater();
        std::optional<bool> first;
        {
            // The block destroys the race's frame right after its result is in. When the clip ends
            // first, the 0.05 s limit may still be pending at that point, which is the case this
            // test is after.
            demo::Task<void> racing = race(deadline, clip, 0.05, first);
            racing.start();
            // Keeps the event loop turning, which both the time limit and the later turn depend
            // on.
            QTRY_VERIFY(first.has_value());
            QCOMPARE(*first, overran);
            QCOMPARE(clip.isDone(), !overran);
        }
        // Frees the first clip as well before the next race, so a late time limit would find
        // nothing of the first race left.
        clip.reset();

        demo::Task<void> hanging = hangs();
        std::optional<bool> second;
        // Ten minutes is far beyond the test's length, so only a leftover of the first race could
        // end this one. Declared after the clip and the result it refers to, it is destroyed
        // before them.
        demo::Task<void> racing = race(deadline, hanging, 600, second);
        racing.start();
        // Timers due later fire later: once this one has, the first race's limit has passed.
        bool pastTheFirstLimit = false;
        // 250 ms against the first race's 50 ms. The event loop has to run past that limit, or the
        // checks below would prove nothing.
        QTimer::singleShot(250, [&pastTheFirstLimit] { pastTheFirstLimit = true; });
        QTRY_VERIFY(pastTheFirstLimit);
        // A stray time limit would have ended this race and set the result.
        QVERIFY(!second.has_value());
        QVERIFY(!hanging.isDone());
    }

    // The scene is refused before anything is created: the alert is the first thing printed, the
    // program still quits, and no run folder is left.
    void theDesktopsSceneNeedsThreeDesktops()
    {
        DemoFixture f;
        f.desktop.desktops = 2;
        f.play(f.recorder->run({QStringLiteral("--record-demo"), QStringLiteral("run"), QStringLiteral("--scene"), QStringLiteral("desktops")}));
        QVERIFY(f.printed.first().startsWith(QStringLiteral("ALERT This clip needs three Desktops.")));
        QVERIFY(f.quitCalled);
        QVERIFY(!QFileInfo::exists(f.home.filePath(QStringLiteral("run"))));
    }
};

ONDREL_TEST(TakeTest)
#include "tst_take.moc"
