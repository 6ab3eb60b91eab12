// Where the programs a recording starts for the user write: appended to the run's file, never through a
// link put at its name, and nowhere (not the terminal) when the file cannot be opened.
#include "platform/detachedoutput.h"
#include "testrunner.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

namespace {

QByteArray read(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Whether the process runs: listed by the system and not a zombie (a detached program is nobody's child
// here, and whoever adopted it may be slow to reap it).
bool running(qint64 pid)
{
    const QByteArray stat = read(QStringLiteral("/proc/%1/stat").arg(pid));
    const qsizetype end = stat.lastIndexOf(')');
    return end > 0 && stat.mid(end + 2, 1) != "Z";
}

// `ls` names what it finds on standard output and complains of what is missing on standard error; true once
// it has started and ended.
bool list(const QString &output, const QString &missing)
{
    qint64 pid = 0;
    return platform::detachedoutput::start(QStringLiteral("ls"), {QStringLiteral("-d"), QStringLiteral("/"), missing},
                                           QDir::tempPath(), output, &pid) &&
           QTest::qWaitFor([pid] { return !running(pid); }, 60000);
}

} // namespace

class ProgramOutputTest final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void bothStreamsAreAppendedToAPrivateFile()
    {
        QTemporaryDir dir;
        const QString output = dir.filePath(QStringLiteral("programs.txt"));
        QVERIFY(list(output, QStringLiteral("/no-such-first")));
        QVERIFY(list(output, QStringLiteral("/no-such-second")));
        const QByteArray said = read(output);
        QCOMPARE(said.count("/\n"), 2);
        QVERIFY(said.indexOf("no-such-first") >= 0 && said.indexOf("no-such-first") < said.indexOf("no-such-second"));
        QCOMPARE(QFileInfo(output).permissions() & (QFile::ReadGroup | QFile::ReadOther | QFile::WriteGroup | QFile::WriteOther),
                 QFile::Permissions());
    }

    // The program still starts; what it says goes nowhere.
    void aLinkOrAMissingFolderTakesNothing()
    {
        QTemporaryDir dir;
        const QString target = dir.filePath(QStringLiteral("elsewhere.txt"));
        QFile file(target);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("mine\n");
        file.close();
        const QString output = dir.filePath(QStringLiteral("programs.txt"));
        QVERIFY(QFile::link(target, output));
        QVERIFY(list(output, QStringLiteral("/no-such-file")));
        QCOMPARE(read(target), QByteArray("mine\n"));
        QVERIFY(list(dir.filePath(QStringLiteral("gone/programs.txt")), QStringLiteral("/no-such-file")));
        QVERIFY(!QFileInfo::exists(dir.filePath(QStringLiteral("gone"))));
    }

    void aProgramThatCannotStart()
    {
        QTemporaryDir dir;
        QVERIFY(!platform::detachedoutput::start(QStringLiteral("ondrel-no-such-program"), {}, QDir::tempPath(),
                                                 dir.filePath(QStringLiteral("programs.txt"))));
    }
};

ONDREL_TEST(ProgramOutputTest)
#include "tst_programoutput.moc"
