#include "platform/paths.h"
#include "temphome.h"
#include "testrunner.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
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
    }
};

ONDREL_TEST(PathsTest)
#include "tst_paths.moc"
