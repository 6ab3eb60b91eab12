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
