// The ring's children end with it however it ends: a stand-in ring (the runner of the ring's children, in a
// process of its own) is killed with SIGKILL while a drop child converts a long sound with the converter and an
// editor is open; the drop child, its converter and the editor all end, and the output being written is gone.
#include "dropfixtures.h"
#include "mediafixtures.h"
#include "testrunner.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>

namespace {

// Whether the process runs (one that ended and waits to be reaped does not).
bool alive(qint64 pid)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    return stat.open(QIODevice::ReadOnly) && !stat.readAll().contains(") Z");
}

// The processes whose parent is `pid`.
QList<qint64> childrenOf(qint64 pid)
{
    QList<qint64> found;
    const QStringList entries = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString &entry : entries) {
        bool number = false;
        const qint64 candidate = entry.toLongLong(&number);
        QFile stat(QStringLiteral("/proc/%1/stat").arg(entry));
        if (!number || !stat.open(QIODevice::ReadOnly))
            continue;
        // "pid (name) state ppid …": the name may hold spaces and parentheses, the last ")" ends it.
        const QByteArray text = stat.readAll();
        const QList<QByteArray> fields = text.mid(text.lastIndexOf(')') + 2).split(' ');
        if (fields.size() > 1 && fields[1].toLongLong() == pid)
            found << candidate;
    }
    return found;
}

QString sibling(const char *name)
{
    return QFileInfo(dropfixtures::childProgram()).dir().filePath(QString::fromLatin1(name));
}

} // namespace

class ParentDeathTest final : public QObject {
    Q_OBJECT

private slots:
    void childrenEndWithTheRing()
    {
        QTemporaryDir dir;
        const QString sound = dir.filePath(QStringLiteral("long.flac")), film = dir.filePath(QStringLiteral("clip.mp4"));
        // Half an hour of sound: minutes of the converter's work on a busy machine.
        QVERIFY(fixtures::ffmpeg({"-f", "lavfi", "-i", "sine=frequency=440:sample_rate=22050:duration=1800", "-ac", "1",
                                  "-c:a", "flac", sound}));
        QVERIFY(fixtures::ffmpeg({"-f", "lavfi", "-i", "testsrc2=size=320x240:rate=25:duration=2", "-pix_fmt", "yuv420p",
                                  "-c:v", "libx264", film}));
        const QString out = dir.filePath(QStringLiteral("out"));
        QVERIFY(QDir().mkpath(out));

        QProcess ring;
        ring.start(QStringLiteral(ONDREL_STANDINRING),
                   {sibling("ondrel-drop-media"), "--drop-action", "toMP3", "--into", out, "--", sound, "---",
                    QStringLiteral(ONDREL_EDITOR_BINARY), "--window", "trim", "--report", dir.filePath("report.txt"), "--",
                    film});
        QVERIFY(ring.waitForStarted());
        // Both started, and the conversion under way with the converter running.
        QList<qint64> children;
        qint64 converting = 0;
        QByteArray said;
        QTRY_VERIFY_WITH_TIMEOUT(
            [&] {
                said += ring.readAllStandardOutput();
                children.clear();
                for (const QByteArray &line : said.split('\n')) {
                    if (line.startsWith("started "))
                        children << line.mid(8).toLongLong();
                    else if (line.contains(" progress") && converting == 0)
                        converting = line.left(line.indexOf(' ')).toLongLong();
                }
                return children.size() == 2 && converting > 0 && !childrenOf(converting).isEmpty();
            }(),
            120000);
        const QList<qint64> converters = childrenOf(converting);

        ::kill(pid_t(ring.processId()), SIGKILL);
        QVERIFY(ring.waitForFinished(30000));
        for (const qint64 pid : children + converters)
            QTRY_VERIFY2_WITH_TIMEOUT(!alive(pid), qPrintable(QStringLiteral("process %1 outlived the ring").arg(pid)), 30000);
        // The drop child removed the output it was writing and the name it had claimed.
        QCOMPARE(dropfixtures::listing(out), QStringList());
    }
};

ONDREL_TEST(ParentDeathTest)
#include "tst_parentdeath.moc"
