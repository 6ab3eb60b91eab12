#include "platform/leftovers.h"
#include "platform/paths.h"
#include "temphome.h"
#include "testrunner.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

class PathsTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void foldersFollowTheXdgVariables()
    {
        TempHome home;
        QCOMPARE(platform::paths::preferences(), home.filePath(QStringLiteral(".config/ondrel/Preferences")));
        QCOMPARE(platform::paths::applicationSupport(), home.filePath(QStringLiteral(".local/share/ondrel")));
        QCOMPARE(platform::paths::downloads(), home.filePath(QStringLiteral("Downloads")));
        qputenv("XDG_CONFIG_HOME", "relative/ignored");
        QCOMPARE(platform::paths::preferences(), home.filePath(QStringLiteral(".config/ondrel/Preferences")));
    }

    // The XDG folders with their standard values, the relative values the rules ignore, and the lists.
    void xdgFolders()
    {
        TempHome home;
        QCOMPARE(platform::paths::configHome(), home.filePath(QStringLiteral(".config")));
        QCOMPARE(platform::paths::dataHome(), home.filePath(QStringLiteral(".local/share")));
        QCOMPARE(platform::paths::trash(), home.filePath(QStringLiteral(".local/share/Trash")));
        QCOMPARE(platform::paths::autostart(), home.filePath(QStringLiteral(".config/autostart")));
        qputenv("XDG_DATA_HOME", "relative/data");
        QCOMPARE(platform::paths::dataHome(), home.filePath(QStringLiteral(".local/share")));
        qputenv("XDG_DATA_HOME", QFile::encodeName(home.filePath(QStringLiteral("data/"))));
        QCOMPARE(platform::paths::dataHome(), home.filePath(QStringLiteral("data")));
        QCOMPARE(platform::paths::applicationSupport(), home.filePath(QStringLiteral("data/ondrel")));

        qputenv("XDG_DATA_DIRS", "");
        QCOMPARE(platform::paths::dataDirs(), (QStringList{"/usr/local/share", "/usr/share"}));
        qputenv("XDG_DATA_DIRS", "relative:/opt/share/::/usr/share/:/opt/share");
        QCOMPARE(platform::paths::dataDirs(), (QStringList{"/opt/share", "/usr/share"}));
        qputenv("XDG_DATA_DIRS", "only/relative");
        QCOMPARE(platform::paths::dataDirs(), (QStringList{"/usr/local/share", "/usr/share"}));
        qputenv("XDG_CONFIG_DIRS", "/etc/one:/etc/xdg");
        QCOMPARE(platform::paths::configDirs(), (QStringList{"/etc/one", "/etc/xdg"}));
        qunsetenv("XDG_CONFIG_DIRS");
        QCOMPARE(platform::paths::configDirs(), QStringList{"/etc/xdg"});
    }

    void downloadsComeFromUserDirs()
    {
        TempHome home;
        QFile dirs(home.filePath(QStringLiteral(".config/user-dirs.dirs")));
        QVERIFY(dirs.open(QIODevice::WriteOnly));
        dirs.write("# comment\nXDG_DOWNLOAD_DIR=\"$HOME/Fetched\"\n");
        dirs.close();
        QCOMPARE(platform::paths::downloads(), home.filePath(QStringLiteral("Fetched")));
    }

    void privateTempIsOwnerOnly()
    {
        TempHome home;
        const QString folder = platform::paths::privateTemp();
        QCOMPARE(folder, home.filePath(QStringLiteral("runtime/ondrel")));
        const QFileInfo info(folder);
        QVERIFY(info.isDir());
        QCOMPARE(info.permissions() & (QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ReadGroup),
                 QFileDevice::Permissions());

        // Without a runtime folder: one fixed private folder in the cache, which the next process finds too.
        qunsetenv("XDG_RUNTIME_DIR");
        QCOMPARE(platform::paths::privateTemp(), home.filePath(QStringLiteral(".cache/ondrel/temporary")));
        QCOMPARE(QFileInfo(platform::paths::privateTemp()).permissions() & (QFileDevice::ReadGroup | QFileDevice::ReadOther),
                 QFileDevice::Permissions());
        // A link in its place is not taken for it.
        QVERIFY(QDir(home.filePath(QStringLiteral(".cache/ondrel/temporary"))).removeRecursively());
        QVERIFY(QFile::link(home.path(), home.filePath(QStringLiteral(".cache/ondrel/temporary"))));
        QVERIFY(platform::paths::privateTemp() != home.filePath(QStringLiteral(".cache/ondrel/temporary")));
    }

    // A process of ours killed half way: the next one removes its work folder, the names it claimed that are
    // still empty and the files it was writing, a claimed folder with what it put there, and leaves alone
    // what became an output or another file, and a claimed folder the user put a file into (less what the
    // process put there).
    void leftoversOfAKilledProcessGo()
    {
        TempHome home;
        const QTemporaryDir folder;
        QProcess helper;
        helper.start(QStringLiteral(LEFTOVERS_HELPER), {folder.path()});
        QVERIFY(helper.waitForReadyRead(30000));
        const QByteArray ready = helper.readLine().trimmed();
        QVERIFY2(ready.startsWith("ready "), ready.constData());
        const QString work = QString::fromLocal8Bit(ready.mid(6));
        QVERIFY(QFileInfo(work).isDir());
        // While it lives, nothing of it goes.
        QCOMPARE(platform::leftovers::tidy(), 0);
        QVERIFY(QFile::exists(folder.filePath(QStringLiteral("claimed.txt"))));
        QFile mine(folder.filePath(QStringLiteral("shared/mine.txt")));
        QVERIFY(mine.open(QIODevice::WriteOnly));
        mine.write("my notes");
        mine.close();
        helper.kill();
        QVERIFY(helper.waitForFinished());

        QCOMPARE(platform::leftovers::tidy(), 1);
        QVERIFY(!QFileInfo::exists(work));
        QCOMPARE(QDir(folder.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDir::Name),
                 (QStringList{QStringLiteral("filled.txt"), QStringLiteral("replaced.txt"), QStringLiteral("shared")}));
        QCOMPARE(QDir(folder.filePath(QStringLiteral("shared"))).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
                 QStringList{QStringLiteral("mine.txt")});
        QCOMPARE(platform::leftovers::tidy(), 0);
    }

    // A work folder that lost its lock (its process stopped as it removed it) is tidied when it is empty and
    // named as ours; any other folder there stays.
    void emptyWorkFoldersWithoutTheirLockGo()
    {
        TempHome home;
        const QDir base(platform::paths::privateTemp());
        for (const char *name : {"work-123-abcDE9", "work-124-xyzXYZ", "work-oops", "worker-125-abcdef"})
            QVERIFY(base.mkdir(QString::fromLatin1(name)));
        QFile left(base.filePath(QStringLiteral("work-124-xyzXYZ/scratch.png")));
        QVERIFY(left.open(QIODevice::WriteOnly));
        left.close();
        QCOMPARE(platform::leftovers::tidy(), 1);
        QCOMPARE(base.entryList({QStringLiteral("work*")}, QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name),
                 (QStringList{QStringLiteral("work-124-xyzXYZ"), QStringLiteral("work-oops"), QStringLiteral("worker-125-abcdef")}));
    }
};

ONDREL_TEST(PathsTest)
#include "tst_paths.moc"
