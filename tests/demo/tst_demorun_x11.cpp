// The recorder end to end on the test display: `--record-demo --scene put-away --only dark` stages the
// desktop, records the screen while it drives the real ring, leaves a take that ffprobe reads with the
// scene's log, and puts the desktop's settings back (the programs it staged print to the run's file, not to
// its terminal); `--edit-demo` makes a film of the take.
#include "temphome.h"
#include "testrunner.h"

#include <QDBusConnection>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStandardPaths>
#include <QTest>

namespace {

QString gsetting(const QString &schema, const QString &key)
{
    QProcess p;
    p.start(QStringLiteral("gsettings"), {QStringLiteral("get"), schema, key});
    p.waitForFinished(10000);
    return QString::fromUtf8(p.readAllStandardOutput()).trimmed();
}

QStringList desktopSettings()
{
    return {gsetting(QStringLiteral("org.gnome.desktop.interface"), QStringLiteral("color-scheme")),
            gsetting(QStringLiteral("org.gnome.desktop.background"), QStringLiteral("picture-uri")),
            gsetting(QStringLiteral("org.gnome.desktop.background"), QStringLiteral("picture-uri-dark"))};
}

double duration(const QString &movie)
{
    QProcess p;
    p.start(QStringLiteral("ffprobe"), {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-show_entries"),
                                         QStringLiteral("format=duration"), QStringLiteral("-of"), QStringLiteral("csv=p=0"), movie});
    p.waitForFinished(30000);
    return p.exitCode() == 0 ? p.readAllStandardOutput().trimmed().toDouble() : -1;
}

} // namespace

class DemoRunTest final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void recordsAndEditsAPutAwayTake()
    {
        for (const char *program : {"ffmpeg", "ffprobe", "dillo", "gsettings"})
            if (QStandardPaths::findExecutable(QLatin1String(program)).isEmpty())
                QSKIP(qPrintable(QStringLiteral("%1 is not installed").arg(QLatin1String(program))));
        if (!QDBusConnection::sessionBus().isConnected())
            QSKIP("no session bus");
        TempHome home;
        // Openbox holds Alt+Space for its window menu: the ring listens on Ctrl+Alt+Space here.
        QDir().mkpath(home.filePath(QStringLiteral(".config/ondrel/Preferences")));
        QProcess tray;
        tray.start(QStringLiteral("trayer"), {"--edge", "top", "--align", "right", "--widthtype", "request", "--height", "24"});
        const QStringList before = desktopSettings();

        QProcess ring;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_LOGGING_RULES"), QStringLiteral("ondrel.demo.warning=true"));
        ring.setProcessEnvironment(env);
        ring.setProcessChannelMode(QProcess::MergedChannels);
        const QString run = home.filePath(QStringLiteral("run"));
        // The stored shortcut, written as the Settings window would.
        QFile prefs(home.filePath(QStringLiteral(".config/ondrel/Preferences/app.ondrel.Ondrel.plist")));
        QVERIFY(prefs.open(QIODevice::WriteOnly));
        prefs.write("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>"
                    "<key>shortcut.keyCode</key><integer>49</integer><key>shortcut.modifiers</key><integer>6144</integer>"
                    "<key>shortcut.label</key><string>\u2303\u2325Space</string><key>ringStyle</key><string>orbit</string>"
                    "</dict></plist>\n");
        prefs.close();
        ring.start(QStringLiteral(ONDREL_BINARY), {QStringLiteral("--record-demo"), run, QStringLiteral("--scene"),
                                                   QStringLiteral("put-away"), QStringLiteral("--only"), QStringLiteral("dark")});
        QVERIFY(ring.waitForStarted());
        const bool ended = ring.waitForFinished(240000);
        const QByteArray said = ring.readAll();
        tray.kill();
        tray.waitForFinished();
        // The browser's page server outlives the browser and holds ports that later runs need.
        QProcess::execute(QStringLiteral("/usr/libexec/dillo/dpidc"), {QStringLiteral("stop")});
        QVERIFY2(ended, said.constData());
        QCOMPARE(ring.exitCode(), 0);
        // What the staged browser prints goes to the run's file, not among the run's own lines.
        QVERIFY2(!said.contains("Nav_open_url"), said.constData());
        QFile programs(run + QStringLiteral("/programs.txt"));
        QVERIFY(programs.open(QIODevice::ReadOnly));
        QVERIFY(programs.readAll().contains("Nav_open_url"));

        // The take: a movie ffprobe reads, and the scene's log.
        const QString take = run + QStringLiteral("/dark");
        QVERIFY2(duration(take + QStringLiteral("/screen.mov")) > 8, said.constData());
        QFile logFile(take + QStringLiteral("/log.json"));
        QVERIFY(logFile.open(QIODevice::ReadOnly));
        const QJsonArray events = QJsonDocument::fromJson(logFile.readAll()).object().value(QLatin1String("events")).toArray();
        QStringList kinds;
        for (const QJsonValue &v : events) {
            const QJsonObject e = v.toObject();
            kinds << (e.contains(QLatin1String("key")) ? QStringLiteral("k%1").arg(e.value(QLatin1String("key")).toInt())
                      : e.contains(QLatin1String("camera")) ? QStringLiteral("c") : QStringLiteral("p%1").arg(e.value(QLatin1String("type")).toInt()));
        }
        QStringList pass{QStringLiteral("k58"), QStringLiteral("k49")};
        for (int i = 0; i < 48; ++i)
            pass << QStringLiteral("p5");
        pass << QStringLiteral("k49") << QStringLiteral("k58");
        for (int i = 0; i < 72; ++i)
            pass << QStringLiteral("p5");
        QFile notes(take + QStringLiteral("/notes.txt"));
        QVERIFY(notes.open(QIODevice::ReadOnly));
        QVERIFY2(kinds == QStringList{QStringLiteral("c")} + pass + pass, said.constData());
        QVERIFY(!(QFileInfo(take).permissions() & (QFile::ReadOther | QFile::ReadGroup)));

        // Everything staged was put back.
        QCOMPARE(desktopSettings(), before);
        QVERIFY(prefs.open(QIODevice::ReadOnly));
        QVERIFY(prefs.readAll().contains("<string>orbit</string>"));

        QProcess edit;
        edit.setProcessChannelMode(QProcess::MergedChannels);
        const QString film = home.filePath(QStringLiteral("film.mp4"));
        edit.start(QStringLiteral(ONDREL_BINARY), {QStringLiteral("--edit-demo"), take, film});
        QVERIFY(edit.waitForFinished(400000));
        const QByteArray edited = edit.readAll();
        QVERIFY2(edit.exitCode() == 0 && edited.contains("wrote " + film.toUtf8()), edited.constData());
        QVERIFY(duration(film) > 10);
    }
};

ONDREL_TEST(DemoRunTest)
#include "tst_demorun_x11.moc"
