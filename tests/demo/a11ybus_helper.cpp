// A stand-in for the accessibility bus's launcher, started by a test's private session bus, told how to
// behave by its first argument:
//   slow         comes up three seconds late (a busy desktop), then gives the session bus's own address as
//                the accessibility bus's
//   exits        ends at once with status 1, never taking its name
//   refuses      answers GetAddress with an error
//   deadaddress  gives the address of a bus that does not exist
// It ends with the bus that started it (not with its parent, which the bus ends once the name is taken).
#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusContext>
#include <QDBusMessage>
#include <QThread>
#include <QTimer>

namespace {

class Launcher final : public QObject, protected QDBusContext {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.a11y.Bus")
public:
    Launcher(QString mode, QString ownAddress) : m_mode(std::move(mode)), m_ownAddress(std::move(ownAddress)) {}

public Q_SLOTS:
    QString GetAddress()
    {
        if (m_mode == QLatin1String("refuses")) {
            sendErrorReply(QDBusError::Failed, QStringLiteral("no bus here"));
            return {};
        }
        if (m_mode == QLatin1String("deadaddress"))
            return QStringLiteral("unix:path=/nonexistent/ondrel-test-a11y-bus");
        return m_ownAddress;
    }

private:
    QString m_mode;
    QString m_ownAddress;
};

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QString mode = argc > 1 ? QString::fromLatin1(argv[1]) : QString();
    if (mode == QLatin1String("exits"))
        return 1;
    if (mode == QLatin1String("slow"))
        QThread::sleep(3);
    // The bus that started us, as the session bus's launcher would be.
    QDBusConnection bus = QDBusConnection::connectToBus(QDBusConnection::ActivationBus, QStringLiteral("starter"));
    const QString address = qEnvironmentVariable("DBUS_STARTER_ADDRESS");
    Launcher launcher(mode, address);
    if (!bus.isConnected() || !bus.registerObject(QStringLiteral("/org/a11y/bus"), &launcher, QDBusConnection::ExportAllSlots) ||
        !bus.registerService(QStringLiteral("org.a11y.Bus")))
        return 2;
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, &app, [&bus] {
        if (!bus.isConnected())
            QCoreApplication::quit();
    });
    watch.start(200);
    return app.exec();
}

#include "a11ybus_helper.moc"
