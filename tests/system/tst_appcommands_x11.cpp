// The New… commands of a real Qt app, read over the accessibility bus (AT-SPI) of the test's session bus.
#include "platform/dbus/atspiaccessibility.h"
#include "platform/linuxworkspace.h"
#include "platform/registry.h"
#include "platform/x11/x11clientwindows.h"
#include "platform/x11/x11connection.h"
#include "platform/x11/x11windowserver.h"
#include "system/appcommands.h"

#include "temphome.h"
#include "testclient.h"
#include "testrunner.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QTest>

using platform::ScopedService;
namespace x11 = platform::x11;

class AppCommandsX11Test final : public QObject {
    Q_OBJECT

private slots:
    void aQtAppsNewWindowCommand()
    {
        x11::Connection *c = x11::Connection::get();
        QVERIFY2(c, "needs the xcb platform and an X display");
        QDBusConnection session = QDBusConnection::sessionBus();
        if (!session.isConnected())
            QSKIP("no session bus: the accessibility bus is found through it");
        const QDBusMessage address = session.call(
            QDBusMessage::createMethodCall("org.a11y.Bus", "/org/a11y/bus", "org.a11y.Bus", "GetAddress"), QDBus::Block, 5000);
        if (address.type() != QDBusMessage::ReplyMessage)
            QSKIP(qPrintable("the accessibility bus cannot run under this session bus (at-spi2-core missing?): "
                             + address.errorMessage()));

        TempHome home;
        ScopedService<platform::WindowServer> server(std::make_unique<platform::X11WindowServer>());
        platform::X11ClientWindows windows;
        ScopedService<platform::Workspace> workspace(std::make_unique<platform::LinuxWorkspace>(windows, QStringList{home.filePath("apps")}));
        ScopedService<platform::Accessibility> accessibility(std::make_unique<platform::AtSpiAccessibility>());

        // Qt apps expose their interface to the bus only while assistive technologies are on, or when told to.
        TestClient client;
        QVERIFY(client.start({"menu:Editor"}, {"QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1"}));
        QList<AppCommand> commands;
        QTRY_VERIFY_WITH_TIMEOUT((commands = AppCommands::newCommands(client.pid()), !commands.isEmpty()), 15000);
        QCOMPARE(commands.size(), qsizetype(1));
        QCOMPARE(commands[0].title, QStringLiteral("New Window"));
        QVERIFY(commands[0].isCommandN);

        // Chosen from the app menu: the app comes forward and the command is pressed.
        platform::RunningApp app;
        for (const platform::RunningApp &running : platform::service<platform::Workspace>().runningApplications())
            if (running.pid == client.pid())
                app = running;
        QCOMPARE(app.pid, client.pid());
        AppCommands::menuItem(commands[0], app).action();
        QTRY_VERIFY_WITH_TIMEOUT(client.output().contains("triggered New Window"), 10000);

        // A process that exposes nothing gives nothing, within the time limit.
        QElapsedTimer timer;
        timer.start();
        QVERIFY(AppCommands::newCommands(qint32(QCoreApplication::applicationPid())).isEmpty());
        QVERIFY(timer.elapsed() < 1000);
    }
};

ONDREL_TEST(AppCommandsX11Test)
#include "tst_appcommands_x11.moc"
