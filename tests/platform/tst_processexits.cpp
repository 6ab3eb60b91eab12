// Process ends from pidfds: a watched child that exits is reported once; a process that is gone cannot be
// watched.
#include "testrunner.h"

#include "platform/pidfdprocessexits.h"

#include <QProcess>
#include <QSignalSpy>
#include <QTest>

class ProcessExitsTest final : public QObject {
    Q_OBJECT

private slots:
    void reportsTheEndOnce()
    {
        platform::PidfdProcessExits exits;
        QSignalSpy ended(&exits, &platform::ProcessExits::ended);
        QProcess child;
        child.start(QStringLiteral("sleep"), {QStringLiteral("30")});
        QVERIFY(child.waitForStarted());
        const qint32 pid = qint32(child.processId());
        QVERIFY(exits.watch(pid));
        QVERIFY(exits.watch(pid)); // twice is once
        QTest::qWait(50);
        QCOMPARE(ended.size(), 0);
        child.kill();
        QTRY_COMPARE(ended.size(), 1);
        QCOMPARE(ended[0][0].value<qint32>(), pid);
        child.waitForFinished();
        QTest::qWait(50);
        QCOMPARE(ended.size(), 1);
    }

    void goneOrInvalidCannotBeWatched()
    {
        platform::PidfdProcessExits exits;
        QVERIFY(!exits.watch(0));
        QVERIFY(!exits.watch(-5));
        QProcess child;
        child.start(QStringLiteral("true"), {});
        QVERIFY(child.waitForFinished());
        // Reaped: no such process any more.
        QVERIFY(!exits.watch(qint32(child.processId() ? child.processId() : 4194305)));
    }
};

ONDREL_TEST(ProcessExitsTest)
#include "tst_processexits.moc"
