// Apps as a user runs them on a real desktop (X server, openbox): one app that runs a process per window,
// one process with two windows, and a client without a desktop entry that publishes its own icon. The ring
// lists each app once and fans out the windows of all its processes.
#include "platform/linuxworkspace.h"
#include "platform/registry.h"
#include "platform/x11/x11clientwindows.h"
#include "platform/x11/x11connection.h"
#include "platform/x11/x11windowserver.h"
#include "ring/appsource.h"
#include "ringview/chips/windowchip.h"
#include "system/windowsource.h"

#include "temphome.h"
#include "testclient.h"
#include "testrunner.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using platform::RunningApp;

namespace {
// Serves as the entry's file name without ".desktop", as the expected bundleIdentifier, and after
// "entry:" as the app's identity.
const QString entryId = QStringLiteral("org.ondrel.PerWindow");
} // namespace

// The tests share the clients started in initTestCase() and run in the order they are declared.
// The last one stops First and Second, so a test that needs the "Per Window" app has to come
// before it.
class RealAppsX11Test final : public QObject {
    Q_OBJECT

    TempHome m_home;
    QTemporaryDir m_apps;
    // Declared in order of dependence: the workspace is built on the client windows, and the
    // installed service on the workspace. Destruction runs the other way round, so what is used
    // outlives its user.
    std::unique_ptr<platform::X11ClientWindows> m_windows;
    std::unique_ptr<platform::LinuxWorkspace> m_workspace;
    std::unique_ptr<platform::ScopedService<platform::Workspace>> m_installedWorkspace;
    std::unique_ptr<platform::ScopedService<platform::WindowServer>> m_server;
    TestClient m_first, m_second, m_twoWindows, m_published;

    // The ring's slots for apps of this test's clients, by name.
    QStringList slotNames() const
    {
        // The display may show other programs too, so just the names of this test's clients are
        // kept. Sorting makes the comparisons independent of the ring's order.
        QStringList names;
        for (const RingApp &app : AppSource::ringApps(false))
            if (app.name == QLatin1String("Per Window") || app.name == QLatin1String("TwoWindows")
                || app.name == QLatin1String("Published"))
                names << app.name;
        names.sort();
        return names;
    }
    // The identity is "entry:" plus the entry id for an app matched to a desktop entry, or
    // "class:" plus the window class for one without. Returns a copy of the state at this moment;
    // its pid can be out of date after a focus change.
    std::optional<RunningApp> running(const QString &identity) const
    {
        for (const RunningApp &app : m_workspace->runningApplications())
            if (app.identity == identity)
                return app;
        return std::nullopt;
    }
    std::optional<quint32> activeWindow() const { return m_windows->activeWindow(); }
    // Asks the window manager to activate the window until it is the active one (another program on the
    // display may take the focus meanwhile).
    bool focus(quint32 window)
    {
        // Ten requests with up to a second of polling after each, so about ten seconds before
        // giving up. A refused request ends it at once.
        for (int attempt = 0; attempt < 10; ++attempt) {
            if (!m_windows->activate(window))
                return false;
            QDeadlineTimer deadline(1000);
            while (!deadline.hasExpired()) {
                if (activeWindow() == window) {
                    QCoreApplication::processEvents(); // the workspace notes the change
                    return true;
                }
                // Waits with the event loop running, so X events are still handled between polls.
                QTest::qWait(20);
            }
        }
        return false;
    }

private slots:
    void initTestCase()
    {
        platform::x11::Connection *c = platform::x11::Connection::get();
        QVERIFY2(c, "needs the xcb platform and an X display");
        // The window manager may still be starting. If this setup fails, QtTest runs none of the
        // tests.
        QTRY_VERIFY_WITH_TIMEOUT(c->windowManagerCheck().has_value(), 15000);
        // Matched by its window class alone: the clients of this test are all one program, which the entry
        // does not name.
        QFile file(QDir(m_apps.path()).filePath(entryId + ".desktop"));
        QVERIFY(file.open(QIODevice::WriteOnly));
        // StartupWMClass has to equal the TESTWINDOWS_CLASS given to First and Second below; that
        // match puts both processes under this entry.
        file.write("[Desktop Entry]\nType=Application\nName=Per Window\nStartupWMClass=PerWindow\nExec=per-window\n");
        file.close();
        m_windows = std::make_unique<platform::X11ClientWindows>();
        m_workspace = std::make_unique<platform::LinuxWorkspace>(*m_windows, QStringList{m_apps.path()});
        m_installedWorkspace = std::make_unique<platform::ScopedService<platform::Workspace>>(*m_workspace);
        m_server = std::make_unique<platform::ScopedService<platform::WindowServer>>(
            std::make_unique<platform::X11WindowServer>());

        QVERIFY(m_first.start({QStringLiteral("First")}, {QStringLiteral("TESTWINDOWS_CLASS=PerWindow")}));
        QVERIFY(m_second.start({QStringLiteral("Second")}, {QStringLiteral("TESTWINDOWS_CLASS=PerWindow")}));
        // A single process with two windows, the counterpart to the two processes above.
        QVERIFY(m_twoWindows.start({QStringLiteral("Left"), QStringLiteral("Right")},
                                   {QStringLiteral("TESTWINDOWS_CLASS=TwoWindows")}));
        QVERIFY(m_published.start({QStringLiteral("Pictured")},
                                  {QStringLiteral("TESTWINDOWS_CLASS=Published"), QStringLiteral("TESTWINDOWS_ICON=#ff00ff")}));
    }

    void eachAppIsOneSlotWithTheWindowsOfAllItsProcesses()
    {
        // Clients map their windows in their own time, so the slots are polled for. Later checks
        // rely on all three apps being present.
        QTRY_COMPARE_WITH_TIMEOUT(slotNames(), (QStringList{"Per Window", "Published", "TwoWindows"}), 15000);
        QList<qint32> pids;
        for (const RingApp &app : AppSource::ringApps(false))
            if (app.pid())
                pids << *app.pid();
        // The lookup takes one pid per slot, yet must return the windows of the app's other
        // processes as well.
        const QHash<qint32, QList<WindowInfo>> windows = WindowSource::windows(pids);
        QHash<qint32, int> counts;
        for (qint32 pid : pids)
            counts.insert(pid, int(windows.value(pid).size()));

        const RunningApp perWindow = *running(QStringLiteral("entry:") + entryId);
        QCOMPARE(perWindow.bundleIdentifier, entryId);
        // Either process may stand for the app, depending on which window was active last, so both
        // pids are accepted.
        QVERIFY(perWindow.pid == m_first.pid() || perWindow.pid == m_second.pid());
        const std::optional<QList<WindowChip>> chips = WindowChip::chips(perWindow.pid, windows, counts, true);
        QVERIFY(chips);
        QCOMPARE(chips->size(), 2);
        QStringList titles;
        for (const WindowInfo &w : windows.value(perWindow.pid))
            titles << w.title;
        // The order of the windows is not under test here, just that one pid yields those of both
        // processes.
        titles.sort();
        QCOMPARE(titles, (QStringList{"First", "Second"}));

        const RunningApp two = *running(QStringLiteral("class:TwoWindows"));
        QCOMPARE(two.pid, m_twoWindows.pid());
        QCOMPARE(WindowChip::chips(two.pid, windows, counts, true).value_or(QList<WindowChip>{}).size(), 2);
        // Counted without window access too: under the app, whichever process the caller knows it by.
        const QHash<qint32, int> visible = WindowSource::visibleCounts();
        // Each process owns one window, but either pid gives the app's total of 2.
        QCOMPARE(visible.value(m_first.pid()), 2);
        QCOMPARE(visible.value(m_second.pid()), 2);
    }

    void activatingRaisesItsMostRecentWindow()
    {
        const quint32 first = m_first.id(QStringLiteral("First")), second = m_second.id(QStringLiteral("Second"));
        const quint32 other = m_twoWindows.id(QStringLiteral("Left"));
        // Both orders are tried, so a fixed choice, such as the process started first, would fail
        // in one of the rounds.
        for (const quint32 recent : {second, first}) {
            QVERIFY(focus(recent));
            // Read again in each round, because the app's pid follows the process whose window was
            // last active.
            const RunningApp app = *running(QStringLiteral("entry:") + entryId);
            QCOMPARE(app.pid, recent == first ? m_first.pid() : m_second.pid());
            // Moves the focus to another app first; otherwise the window would already be active
            // and activate() would prove nothing.
            QVERIFY(focus(other));
            QVERIFY(m_workspace->activate(app));
            // The window manager carries out the request asynchronously, hence the polling.
            QTRY_COMPARE_WITH_TIMEOUT(activeWindow(), std::optional<quint32>(recent), 10000);
            QCOMPARE(m_workspace->frontmostApplication()->identity, app.identity);
        }
    }

    void aClientWithoutEntryShowsItsOwnPicture()
    {
        const RunningApp published = *running(QStringLiteral("class:Published"));
        QVERIFY(!published.bundleIdentifier);
        const QImage picture = published.icon.pixmap(QSize(32, 32)).toImage();
        QVERIFY(!picture.isNull());
        // The middle of the 32 × 32 picture, in the #ff00ff that TESTWINDOWS_ICON asked for: the
        // icon is the client's own, not a generic one.
        QCOMPARE(picture.pixelColor(16, 16), QColor(0xff, 0x00, 0xff));
    }

    void terminatesWhenItsLastProcessEnds()
    {
        // A copy from before either process ends, used below to ask about the app as an earlier
        // caller would know it.
        const RunningApp app = *running(QStringLiteral("entry:") + entryId);
        m_first.stop();
        // Looks the app up anew at each try, since its pid may pass to the remaining process when
        // First goes. Two windows become one.
        QTRY_COMPARE_WITH_TIMEOUT(WindowSource::windows(running(QStringLiteral("entry:") + entryId)
                                                            .value_or(RunningApp{}).pid).size(),
                                  1, 10000);
        // One process is left, so the app lives on, and even a copy that carries the pid of the
        // ended process still counts as the same app.
        QVERIFY(!m_workspace->isTerminated(app));
        QVERIFY(running(QStringLiteral("entry:") + entryId)->isSameApp(app));
        m_second.stop();
        QTRY_VERIFY_WITH_TIMEOUT(m_workspace->isTerminated(app), 10000);
        // The slot goes with the last process, while the other two apps keep theirs.
        QTRY_COMPARE_WITH_TIMEOUT(slotNames(), (QStringList{"Published", "TwoWindows"}), 10000);
    }
};

ONDREL_TEST(RealAppsX11Test)
#include "tst_realapps_x11.moc"
