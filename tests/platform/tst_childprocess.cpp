// The one runner of child processes: lines read as they come, standard error kept to its end, a stop that
// escalates to SIGKILL for a child that ignores SIGTERM, the time limit, how a child ended, and the bounds a
// child is started with.
#include "platform/childprocess.h"
#include "platform/errortail.h"
#include "platform/programmemory.h"
#include "testrunner.h"

#include <QProcess>
#include <QSignalSpy>
#include <QTest>

#include <csignal>
#include <cerrno>

using platform::ChildProcess;
using Ending = ChildProcess::Result::Ending;

namespace {

ChildProcess::Result resultOf(const QSignalSpy &finished)
{
    return finished.first().first().value<ChildProcess::Result>();
}

// Whether a process of that id is gone (reaped, so not even a zombie).
bool gone(qint64 pid)
{
    return ::kill(pid_t(pid), 0) != 0 && errno == ESRCH;
}

} // namespace

class ChildProcessTest final : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { qRegisterMetaType<ChildProcess::Result>(); }

    void linesAndErrorTail()
    {
        ChildProcess child(QStringLiteral(CHILDPROCESS_HELPER), {QStringLiteral("lines")});
        QStringList lines;
        connect(&child, &ChildProcess::lineRead, this, [&](const QString &line) { lines << line; });
        QSignalSpy finished(&child, &ChildProcess::finished);
        child.start();
        QVERIFY(finished.wait(30000));
        QCOMPARE(lines, (QStringList{"one", QStringLiteral("two ü"), "three"}));
        const ChildProcess::Result result = resultOf(finished);
        QCOMPARE(result.ending, Ending::exited);
        QCOMPARE(result.exitCode, 3);
        QVERIFY(!result.succeeded());
        // A hundred lines said, the last twenty kept.
        QCOMPARE(result.errorTail.size(), platform::ErrorTail::maxLines);
        QCOMPARE(result.errorTail.first(), QStringLiteral("complaint 80"));
        QCOMPARE(result.errorTail.last(), QStringLiteral("complaint 99"));
        QCOMPARE(finished.size(), 1);
    }

    // SIGTERM first; a child that ignores it is killed after the grace.
    void stopEscalatesToKill()
    {
        ChildProcess child(QStringLiteral(CHILDPROCESS_HELPER), {QStringLiteral("ignoreterm")});
        QSignalSpy started(&child, &ChildProcess::started);
        QSignalSpy ready(&child, &ChildProcess::lineRead);
        QSignalSpy finished(&child, &ChildProcess::finished);
        child.start();
        QVERIFY(ready.wait(30000)); // its SIGTERM is ignored from here on
        QCOMPARE(ready.first().first().toString(), QStringLiteral("ready"));
        const qint64 pid = started.first().first().toLongLong();
        child.stop();
        QVERIFY(child.isRunning()); // SIGTERM changed nothing
        QVERIFY(finished.wait(30000));
        const ChildProcess::Result result = resultOf(finished);
        QCOMPARE(result.ending, Ending::stopped);
        QCOMPARE(result.exitCode, int(SIGKILL));
        QVERIFY(gone(pid));
    }

    // The limit stops the child the same way and says so; run() waits for it on this thread.
    void limit()
    {
        ChildProcess child(QStringLiteral("sleep"), {QStringLiteral("60")}, std::chrono::milliseconds(50));
        const ChildProcess::Result result = child.run();
        QCOMPARE(result.ending, Ending::timedOut);
        QVERIFY(!result.succeeded());
    }

    void endings()
    {
        ChildProcess crash(QStringLiteral(CHILDPROCESS_HELPER), {QStringLiteral("crash")});
        const ChildProcess::Result crashed = crash.run();
        QCOMPARE(crashed.ending, Ending::crashed);
        QCOMPARE(crashed.exitCode, int(SIGSEGV));

        ChildProcess missing(QStringLiteral("/nonexistent/ondrel-child"), {});
        QSignalSpy started(&missing, &ChildProcess::started);
        const ChildProcess::Result notStarted = missing.run();
        QCOMPARE(notStarted.ending, Ending::failedToStart);
        QVERIFY(!notStarted.error.isEmpty());
        QCOMPARE(started.size(), 0);

        ChildProcess fine(QStringLiteral("true"), {});
        QVERIFY(fine.run().succeeded());
    }

    // What a child asks for before it runs: the ring's children SIGTERM when their parent dies (so that they
    // still remove what they were writing), a program of a child's SIGKILL; the memory limit when one is set.
    void boundsSetBeforeTheProgramRuns()
    {
        const auto linesOf = [](ChildProcess &child) {
            QStringList lines;
            connect(&child, &ChildProcess::lineRead, &child, [&lines](const QString &line) { lines << line; });
            const ChildProcess::Result result = child.run();
            return result.succeeded() ? lines : QStringList{result.describe()};
        };
        ChildProcess plain(QStringLiteral(CHILDPROCESS_HELPER), {QStringLiteral("bounds")});
        QCOMPARE(linesOf(plain), QStringList{QStringLiteral("15 none")});
        ChildProcess limited(QStringLiteral(CHILDPROCESS_HELPER), {QStringLiteral("bounds")});
        limited.setMemoryLimit(quint64(300) << 20);
        QCOMPARE(linesOf(limited), QStringList{QStringLiteral("15 314572800")});

        QProcess program;
        platform::endWithThisProcess(program, quint64(1) << 30);
        program.start(QStringLiteral(CHILDPROCESS_HELPER), {QStringLiteral("bounds")});
        QVERIFY(program.waitForFinished(30000));
        QCOMPARE(program.readAllStandardOutput(), QByteArray("9 1073741824\n"));
    }

    // How a program held to a memory limit ended: on it, or for another reason.
    void ranOutOfMemory_data()
    {
        QTest::addColumn<int>("signal");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("said");
        QTest::addColumn<bool>("ranOut");
        QTest::newRow("segmentation fault") << int(SIGSEGV) << 0 << QString() << true;
        QTest::newRow("abort") << int(SIGABRT) << 0 << QString() << true;
        QTest::newRow("killed") << int(SIGKILL) << 0 << QString() << true;
        QTest::newRow("hang-up") << int(SIGHUP) << 0 << QString() << false;
        QTest::newRow("terminated") << int(SIGTERM) << 0 << QString() << false;
        QTest::newRow("the C library") << 0 << 1 << QStringLiteral("Error while decoding stream #0:0: Cannot allocate memory") << true;
        QTest::newRow("x264") << 0 << 1 << QStringLiteral("x264 [error]: malloc of size 16386 failed") << true;
        QTest::newRow("libvpx") << 0 << 1 << QStringLiteral("Failed to initialize encoder: Memory allocation error") << true;
        QTest::newRow("C++") << 0 << 134 << QStringLiteral("terminate called after throwing an instance of 'std::bad_alloc'") << true;
        QTest::newRow("another error") << 0 << 1 << QStringLiteral("Invalid data found when processing input") << false;
        QTest::newRow("said, yet succeeded") << 0 << 0 << QStringLiteral("Cannot allocate memory") << false;
    }
    void ranOutOfMemory()
    {
        QFETCH(int, signal);
        QFETCH(int, status);
        QFETCH(QString, said);
        QTEST(platform::programmemory::ranOut(signal, status, !said.isEmpty() && platform::programmemory::saysOutOfMemory(said)), "ranOut");
    }

    // A child outliving its owner is ended with it, SIGKILL included, and reaped.
    void ownerGoing()
    {
        qint64 pid = 0;
        {
            ChildProcess child(QStringLiteral(CHILDPROCESS_HELPER), {QStringLiteral("ignoreterm")});
            QSignalSpy ready(&child, &ChildProcess::lineRead);
            connect(&child, &ChildProcess::started, this, [&](qint64 started) { pid = started; });
            child.start();
            QVERIFY(ready.wait(30000));
        }
        QVERIFY(pid > 0);
        QVERIFY(gone(pid));
    }

    // The end of a child's standard error: the last lines whole, within the bounds, however much it wrote.
    void errorTail()
    {
        platform::ErrorTail tail;
        QVERIFY(tail.lines().isEmpty());
        tail.append("first\nsec");
        tail.append("ond\n\n");
        QCOMPARE(tail.lines(), (QStringList{"first", "second"}));
        for (int i = 0; i < 100; ++i)
            tail.append(QByteArray("line ") + QByteArray::number(i) + '\n');
        tail.append("unfinished");
        QStringList expected;
        for (int i = 81; i < 100; ++i)
            expected << QStringLiteral("line %1").arg(i);
        expected << QStringLiteral("unfinished");
        QCOMPARE(tail.lines(), expected);
        // One endless line keeps only its end; a whole line after it pushes it out.
        platform::ErrorTail flood;
        flood.append(QByteArray(100000, 'x'));
        QCOMPARE(flood.lines().size(), 1);
        QCOMPARE(flood.lines().first().size(), platform::ErrorTail::maxBytes);
        flood.append("\nlast words\n");
        QCOMPARE(flood.lines(), QStringList{"last words"});
    }
};

ONDREL_TEST(ChildProcessTest)
#include "tst_childprocess.moc"
