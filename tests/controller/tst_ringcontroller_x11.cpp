// The ring on a real X server under openbox, with the real services: two small client apps (one with three
// windows), the user's pointer and keys sent with XTest from another connection.
#include "busyloops.h"
#include "temphome.h"
#include "testapps.h"
#include "testrunner.h"
#include "x11user.h"

#include "app/controllerservices.h"
#include "app/services.h"
#include "controller/ringcontroller.h"
#include "platform/registry.h"
#include "platform/screengeometry.h"
#include "platform/windowserver.h"
#include "platform/workspace.h"
#include "ring/settings.h"
#include "ringview/ringpanel.h"
#include "ringview/ringstage.h"
#include "ringview/ringview.h"

#include <QFile>
#include <QGuiApplication>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <xcb/xproto.h>

#include <memory>
#include <vector>

class RingControllerX11Test final : public QObject {
    Q_OBJECT

    std::unique_ptr<TempHome> m_home;
    std::unique_ptr<TestApps> m_apps;
    std::unique_ptr<RingController> m_ring;
    X11User m_user;

    std::optional<qint32> frontmostPID() const
    {
        const auto app = platform::service<platform::Workspace>().frontmostApplication();
        return app ? std::optional<qint32>(app->pid) : std::nullopt;
    }

    QString activeTitle() const
    {
        auto &server = platform::service<platform::WindowServer>();
        const auto active = server.activeWindow();
        for (const auto &w : server.windows())
            if (active && w.id == *active)
                return w.title;
        return {};
    }

    // A screen point (y up) to the root window's pixels for XTest.
    void moveTo(geo::Point p)
    {
        m_user.moveTo(int(std::lround(p.x)), int(std::lround(platform::screens::primaryBottom() - p.y)));
        m_user.sync();
    }

private slots:
    void initTestCase()
    {
        if (QGuiApplication::platformName() != QLatin1String("xcb"))
            QSKIP("needs an X display");
        QVERIFY(m_user.isConnected());
        m_home = std::make_unique<TempHome>();
        Settings::registerDefaults();
        installPlatformServices();
        m_apps = std::make_unique<TestApps>();
        QVERIFY(m_apps->start(QStringLiteral("alpha"), {QStringLiteral("Alpha one")}));
        QVERIFY(m_apps->start(QStringLiteral("beta"), {QStringLiteral("Beta one"), QStringLiteral("Beta two"), QStringLiteral("Beta three")}));
        m_ring = makeRingController(nullptr);
    }

    void cleanupTestCase()
    {
        m_ring.reset();
        m_apps.reset();
        m_home.reset();
    }

    // Sticky at a point: the panel shows; moving onto the other app's icon and clicking makes it frontmost.
    void stickyClickActivatesAnApp()
    {
        moveTo({960, 540});
        QTRY_VERIFY(platform::service<platform::Screens>().pointer()->distance({960, 540}) < 1);
        const QString target = frontmostPID() == m_apps->pidOf(QStringLiteral("alpha")) ? QStringLiteral("beta") : QStringLiteral("alpha");
        m_ring->openSticky();
        QCOMPARE(m_ring->state().mode, RingMode::sticky);
        QTRY_VERIFY(m_ring->panel()->isVisible());
        QTRY_VERIFY(!m_user.canGrabKeyboard());
        const auto icon = m_ring->staging().itemPoint(target);
        QVERIFY2(icon, qPrintable(target));
        moveTo(*icon);
        QTRY_VERIFY(m_ring->state().selecting.selection.has_value());
        m_user.click(1);
        QTRY_COMPARE(m_ring->state().mode, RingMode::hidden);
        QTRY_COMPARE_WITH_TIMEOUT(frontmostPID(), m_apps->pidOf(target), 5000);
    }

    // Held: down, out over beta's icon until its windows fan out, onto a chip, up: that window comes forward
    // and the pointer glides onto it.
    void holdOntoAWindowChipRaisesIt()
    {
        moveTo({960, 540});
        QTRY_VERIFY(platform::service<platform::Screens>().pointer()->distance({960, 540}) < 1);
        m_ring->triggerDown();
        QCOMPARE(m_ring->state().mode, RingMode::holding);
        const auto ring = m_ring->staging().ring();
        const auto icon = m_ring->staging().itemPoint(QStringLiteral("beta"));
        QVERIFY(ring && icon);
        // Beyond the icon band, on beta's direction: the chips fan out once the windows have loaded.
        moveTo(ring->center + (*icon - ring->center) * 1.1);
        QTRY_VERIFY(m_ring->view()->chips().size() == 3);
        const QString pick = activeTitle() == QStringLiteral("Beta two") ? QStringLiteral("Beta three") : QStringLiteral("Beta two");
        const auto chip = m_ring->staging().chipPoint(pick);
        QVERIFY(chip);
        moveTo(*chip);
        QTRY_VERIFY(m_ring->state().selecting.selection && m_ring->state().selecting.selection->isWindow());
        m_ring->triggerUp();
        QCOMPARE(m_ring->state().mode, RingMode::hidden);
        QTRY_COMPARE_WITH_TIMEOUT(activeTitle(), pick, 5000);
        // The pointer glides onto the raised window once its frame has settled.
        auto &server = platform::service<platform::WindowServer>();
        const auto frame = server.frame(*server.activeWindow());
        QVERIFY(frame);
        QTRY_VERIFY_WITH_TIMEOUT(frame->contains(*platform::service<platform::Screens>().pointer()), 3000);
    }

    // Beside busy loops on every core, as on a machine that compiles: each opening puts the panel on the
    // screen and holds the keyboard until Escape, which takes the panel off and frees the keyboard; the stall
    // guard, which judges the main thread on its own time, never takes a ring off. Each step waits for its
    // condition, with a generous bound only.
    void underLoadEscapeClosesAndTheNextOpeningMaps()
    {
        BusyLoops busy(6 * std::max(1, QThread::idealThreadCount()));
        int forced = 0;
        const QMetaObject::Connection counting = connect(m_ring->panel(), &RingPanel::forcedClose, this, [&] { ++forced; });
        const auto panel = xcb_window_t(m_ring->panel()->winId());
        for (int i = 0; i < 8; ++i) {
            moveTo({960 + 40.0 * (i % 3), 540});
            m_ring->openSticky();
            QTRY_VERIFY_WITH_TIMEOUT(m_user.isViewable(panel), 10000);
            QTRY_VERIFY_WITH_TIMEOUT(!m_user.canGrabKeyboard(), 10000);
            // Up as a person sees it: the screen behind the ring is in.
            QTRY_VERIFY_WITH_TIMEOUT(!m_ring->panel()->stage()->desktopArea().isEmpty(), 10000);
            QCOMPARE(m_ring->state().mode, RingMode::sticky);
            m_user.type(m_user.keycode(0xff1b)); // XK_Escape
            QTRY_VERIFY_WITH_TIMEOUT(!m_user.isViewable(panel), 10000);
            QTRY_COMPARE_WITH_TIMEOUT(m_ring->state().mode, RingMode::hidden, 10000);
            QVERIFY(m_user.canGrabKeyboard());
        }
        disconnect(counting);
        QCOMPARE(forced, 0);
    }

    // Escape closes the sticky ring; afterwards nothing is held: another client can grab the keyboard.
    void escapeClosesAndReleases()
    {
        m_ring->openSticky();
        QTRY_VERIFY(!m_user.canGrabKeyboard());
        m_user.type(m_user.keycode(0xff1b)); // XK_Escape
        QTRY_COMPARE(m_ring->state().mode, RingMode::hidden);
        QTRY_VERIFY(m_user.canGrabKeyboard());
        QVERIFY(m_user.canGrabPointer());
        QTRY_VERIFY(!m_ring->panel()->isVisible());
    }
};

ONDREL_TEST(RingControllerX11Test)
#include "tst_ringcontroller_x11.moc"
