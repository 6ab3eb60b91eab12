// The Linux workspace over the X11 client windows: an app started from a desktop entry, activated, hidden
// and opened again, on a real X server with openbox.
#include "platform/linuxworkspace.h"
#include "platform/registry.h"
#include "platform/x11/x11clientwindows.h"
#include "platform/x11/x11connection.h"
#include "platform/x11/x11windowserver.h"
#include "system/windowsource.h"

#include "temphome.h"
#include "testrunner.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>

using platform::RunningApp;

namespace {
const QString entryId = QStringLiteral("org.ondrel.TestWindows");
} // namespace

class WorkspaceX11Test final : public QObject {
    Q_OBJECT

    TempHome m_home;
    QTemporaryDir m_apps;
    QString m_entryPath;
    std::unique_ptr<platform::X11ClientWindows> m_windows;
    std::unique_ptr<platform::LinuxWorkspace> m_workspace;
    std::unique_ptr<platform::ScopedService<platform::WindowServer>> m_server;
    qint32 m_started = 0;

    std::optional<RunningApp> testApp() const
    {
        for (const RunningApp &app : m_workspace->runningApplications())
            if (app.bundleIdentifier == entryId)
                return app;
        return std::nullopt;
    }
    // The app's windows as the workspace has heard of them so far (the server may know of more).
    int knownWindows(qint32 pid) const
    {
        int count = 0;
        for (const platform::ClientWindow &window : m_windows->windows())
            count += window.pid == pid ? 1 : 0;
        return count;
    }
    int instances() const
    {
        int count = 0;
        for (const RunningApp &app : m_workspace->runningApplications())
            count += app.bundleIdentifier == entryId ? 1 : 0;
        return count;
    }

private slots:
    void initTestCase()
    {
        platform::x11::Connection *c = platform::x11::Connection::get();
        QVERIFY2(c, "needs the xcb platform and an X display");
        QTRY_VERIFY_WITH_TIMEOUT(c->windowManagerCheck().has_value(), 15000);
        // The entry names no window class: the app is matched by its executable.
        m_entryPath = QDir(m_apps.path()).filePath(entryId + ".desktop");
        QFile file(m_entryPath);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("[Desktop Entry]\nType=Application\nName=Test Windows\nExec=\"" ONDREL_TESTWINDOWS "\" Alpha Beta\n");
        file.close();
        m_windows = std::make_unique<platform::X11ClientWindows>();
        m_workspace = std::make_unique<platform::LinuxWorkspace>(*m_windows, QStringList{m_apps.path()});
        m_server = std::make_unique<platform::ScopedService<platform::WindowServer>>(
            std::make_unique<platform::X11WindowServer>());
    }

    void cleanupTestCase()
    {
        // The app was started detached by the workspace on this test's request: end that one process.
        if (m_started > 0)
            ::kill(m_started, SIGTERM);
    }

    void startedAppRunsUnderItsEntry()
    {
        QVERIFY(!testApp());
        std::optional<std::optional<RunningApp>> answer;
        QVERIFY(m_workspace->openApplication(m_entryPath, [&](std::optional<RunningApp> app) { answer = app; }));
        QTRY_VERIFY_WITH_TIMEOUT(answer.has_value(), 5000);
        QVERIFY(!answer->has_value()); // a new process, not a running one
        QTRY_VERIFY_WITH_TIMEOUT(testApp().has_value(), 15000);
        const RunningApp app = *testApp();
        m_started = app.pid;
        QCOMPARE(app.localizedName, QStringLiteral("Test Windows"));
        QCOMPARE(app.bundlePath, m_entryPath);
        QVERIFY(app.launchDate.has_value());
        QCOMPARE(app.activationPolicy, platform::ActivationPolicy::Regular);
        QTRY_COMPARE_WITH_TIMEOUT(WindowSource::windows(app.pid).size(), 2, 15000);
        // The workspace hides and activates the windows it has heard of: both, before the tests below.
        QTRY_COMPARE_WITH_TIMEOUT(knownWindows(app.pid), 2, 15000);
    }

    void activatedAppBecomesFrontmost()
    {
        QVERIFY(testApp());
        const RunningApp app = *testApp();
        // Put its windows away first: a newly started app may already own the focus. The workspace must also
        // have handled a change of the active window away from the app (its handler runs before this one),
        // or, on a busy machine, the change away and the change back may reach it as one and read as none.
        bool handledAway = m_workspace->frontmostApplication().value_or(RunningApp{}).pid != app.pid;
        const QMetaObject::Connection watch =
            connect(m_windows.get(), &platform::ClientWindows::activeWindowChanged, this, [&] {
                handledAway = handledAway || m_workspace->frontmostApplication().value_or(RunningApp{}).pid != app.pid;
            });
        QVERIFY(m_workspace->hide(app));
        QTRY_VERIFY_WITH_TIMEOUT(WindowSource::windows(app.pid).value(0).isMinimized, 10000);
        QTRY_VERIFY_WITH_TIMEOUT(m_workspace->frontmostApplication().value_or(RunningApp{}).pid != app.pid, 10000);
        QTRY_VERIFY_WITH_TIMEOUT(handledAway, 10000);
        disconnect(watch);
        QSignalSpy activated(m_workspace.get(), &platform::Workspace::applicationActivated);
        // Another program on the display may take the focus meanwhile: ask again once a second.
        bool front = false;
        for (int attempt = 0; attempt < 10 && !front; ++attempt) {
            QVERIFY(m_workspace->activate(app));
            QDeadlineTimer deadline(1000);
            while (!front && !deadline.hasExpired()) {
                const auto frontmost = m_workspace->frontmostApplication();
                front = frontmost && frontmost->pid == app.pid;
                if (!front)
                    QTest::qWait(20);
            }
        }
        QVERIFY(front);
        QTRY_VERIFY_WITH_TIMEOUT(!activated.isEmpty(), 5000);
        QCOMPARE(activated.last().first().value<RunningApp>().pid, app.pid);
    }

    void hidingMinimizesEveryWindowAndOpeningActivatesTheRunningApp()
    {
        QVERIFY(testApp());
        const RunningApp app = *testApp();
        QVERIFY(m_workspace->hide(app));
        QVERIFY(m_workspace->isHidden(app));
        QTRY_VERIFY_WITH_TIMEOUT(WindowSource::windows(app.pid).value(0).isMinimized, 10000);
        QCOMPARE(WindowSource::windows(app.pid).size(), 2);
        QVERIFY(WindowSource::windows(app.pid).last().isMinimized);

        std::optional<std::optional<RunningApp>> answer;
        QVERIFY(m_workspace->openApplication(m_entryPath, [&](std::optional<RunningApp> a) { answer = a; }));
        QTRY_VERIFY_WITH_TIMEOUT(answer.has_value(), 5000);
        QVERIFY(answer->has_value());
        QCOMPARE((*answer)->pid, app.pid);
        // Its most recent window comes back, and no second instance was started.
        QTRY_VERIFY_WITH_TIMEOUT(!WindowSource::windows(app.pid).isEmpty()
                                     && !WindowSource::windows(app.pid).first().isMinimized,
                                 10000);
        QCOMPARE(instances(), 1);
    }
};

ONDREL_TEST(WorkspaceX11Test)
#include "tst_workspace_x11.moc"
