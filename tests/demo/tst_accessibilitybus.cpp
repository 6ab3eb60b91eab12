// Whether the recorder finds the accessibility bus: over a private session bus whose launcher is a
// stand-in, late, missing, failing or pointing nowhere.
#include "platform/dbus/atspiaccessibility.h"
#include "testrunner.h"

#include <QDBusConnection>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <sys/prctl.h>

namespace {

// A session bus of the test's own, whose only activatable service is the launcher stand-in in `mode`
// (none when empty). Ends with the object, and the launcher with it.
class PrivateBus final {
public:
    PrivateBus(const QString &daemon, const QString &mode)
    {
        const QString services = m_dir.filePath(QStringLiteral("services"));
        QDir().mkpath(services);
        if (!mode.isEmpty())
            write(services + QStringLiteral("/org.a11y.Bus.service"),
                  "[D-BUS Service]\nName=org.a11y.Bus\nExec=" A11YBUS_HELPER " " + mode.toUtf8() + '\n');
        write(m_dir.filePath(QStringLiteral("bus.conf")),
              "<busconfig><type>session</type><listen>unix:dir=" + m_dir.path().toUtf8() +
                  "</listen><auth>EXTERNAL</auth><servicedir>" + services.toUtf8() +
                  "</servicedir><policy context=\"default\"><allow send_destination=\"*\" eavesdrop=\"true\"/>"
                  "<allow eavesdrop=\"true\"/><allow own=\"*\"/></policy>"
                  "</busconfig>\n");
        // Ends with the test, however it ends; its launcher ends with it.
        m_daemon.setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGKILL); });
        m_daemon.start(daemon, {QStringLiteral("--nofork"), QStringLiteral("--print-address=1"),
                                QStringLiteral("--config-file=") + m_dir.filePath(QStringLiteral("bus.conf"))});
        while (!m_daemon.canReadLine() && m_daemon.waitForReadyRead(30000)) {
        }
        m_address = QString::fromUtf8(m_daemon.readLine().trimmed());
    }
    ~PrivateBus()
    {
        QDBusConnection::disconnectFromBus(QStringLiteral("private"));
        m_daemon.terminate();
        m_daemon.waitForFinished();
    }

    QDBusConnection connect() const { return QDBusConnection::connectToBus(m_address, QStringLiteral("private")); }

private:
    static void write(const QString &path, const QByteArray &bytes)
    {
        QFile file(path);
        if (file.open(QIODevice::WriteOnly))
            file.write(bytes);
    }

    QTemporaryDir m_dir;
    QProcess m_daemon;
    QString m_address;
};

} // namespace

class AccessibilityBusTest final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void reachable_data()
    {
        QTest::addColumn<QString>("launcher");
        QTest::addColumn<bool>("reachable");
        // Comes up after three seconds, past the two that once made the recorder refuse a take.
        QTest::newRow("a launcher that comes up late") << QStringLiteral("slow") << true;
        QTest::newRow("no launcher installed") << QString() << false;
        QTest::newRow("a launcher that fails to start") << QStringLiteral("exits") << false;
        QTest::newRow("a launcher that gives no address") << QStringLiteral("refuses") << false;
        QTest::newRow("an address nobody answers at") << QStringLiteral("deadaddress") << false;
    }
    void reachable()
    {
        QFETCH(QString, launcher);
        QFETCH(bool, reachable);
        const QString daemon = QStandardPaths::findExecutable(QStringLiteral("dbus-daemon"));
        if (daemon.isEmpty())
            QSKIP("no dbus-daemon");
        PrivateBus bus(daemon, launcher);
        const QDBusConnection session = bus.connect();
        QVERIFY(session.isConnected());
        QCOMPARE(platform::AtSpiAccessibility::isBusReachable(session), reachable);
    }
};

ONDREL_TEST(AccessibilityBusTest)
#include "tst_accessibilitybus.moc"
