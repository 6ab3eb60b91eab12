// The ring's panel on a real X server under a window manager, over an app in front: it leaves the app
// active, takes the keys for the ring, reports a click on the other screen's shield, shows the captured
// screen blurred behind the ring, and lets go of keyboard and pointer when it hides.
//
// Xvfb runs one 1920 × 1080 screen; the test splits it into two logical screens (left and right halves)
// by handing the panel and the shield their frames, as the ring controller does with the real list.
#include "testrunner.h"
#include "x11user.h"

#include "platform/inputgrab.h"
#include "platform/inputshields.h"
#include "platform/registry.h"
#include "platform/screencapture.h"
#include "platform/x11/x11inputgrab.h"
#include "platform/x11/x11inputshields.h"
#include "platform/x11/x11screencapture.h"
#include "ringview/clickshield.h"
#include "ringview/looks/lookfactory.h"
#include "ringview/ringpanel.h"
#include "ringview/ringstage.h"
#include "ringview/ringview.h"

#include <QDir>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QTest>

namespace {

// Largest difference of neighbouring red values along a row segment of the picture: stripes give big
// steps, a blurred area small ones.
int roughness(const QImage &image, int y, int x0, int x1)
{
    int most = 0;
    for (int x = x0; x < x1; ++x)
        most = std::max(most, std::abs(qRed(image.pixel(x + 1, y)) - qRed(image.pixel(x, y))));
    return most;
}

} // namespace

class X11RingPanelTest final : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        if (QGuiApplication::platformName() != QLatin1String("xcb"))
            QSKIP("needs an X display");
        QVERIFY(m_user.isConnected());
    }

    void panelOverApp()
    {
        platform::ScopedService<platform::InputGrab> grab(std::make_unique<platform::x11::X11InputGrab>());
        platform::ScopedService<platform::InputShields> shields(std::make_unique<platform::x11::X11InputShields>());
        platform::ScopedService<platform::ScreenCapture> capture(std::make_unique<platform::x11::X11ScreenCapture>());

        const xcb_window_t app = m_user.openApp(0, 0, 1900, 1040);
        QTRY_COMPARE_WITH_TIMEOUT(m_user.activeWindow(), app, 5000);
        m_user.sync();
        // The app's stripes must be on the screen before the panel captures it.
        platform::x11::X11ScreenCapture screen;
        const int y = 540 - 120;
        const auto stripesShown = [&] {
            m_user.paintStripes(app, 1900, 1040);
            const QImage s = screen.capture(geo::Rect(0, 0, 1920, 1080)).value_or(QImage());
            return !s.isNull() && roughness(s, y, 470, 490) > 150;
        };
        QTRY_VERIFY_WITH_TIMEOUT(stripesShown(), 5000);

        const platform::ScreenInfo left{QStringLiteral("left"), geo::Rect(0, 0, 960, 1080), geo::Rect(0, 0, 960, 1050)};
        const geo::Rect right(960, 0, 960, 1080);
        const geo::Point center(480, 540);

        RingPanel panel;
        QList<RingApp> apps;
        for (const char *name : {"Files", "Mail", "Music", "Notes", "Photos", "Terminal", "Web", "Maps"}) {
            RingApp a;
            a.name = QString::fromLatin1(name);
            apps.append(a);
        }
        QList<int> keys;
        QObject::connect(panel.ringView(), &RingView::keyPressed, [&](QKeyEvent *e) { keys.append(e->key()); });
        panel.ringView()->setApps(apps);
        panel.configure(RingLayout(int(apps.size()), 1), left, center, LookRef(makeLook(RingStyle::vesk, RingBackground::disc, true)), true);
        panel.ringView()->setSelectedApp(0);
        panel.setIgnoresMouseEvents(false);
        int shieldClicks = 0;
        ClickShield shield;
        QObject::connect(&shield, &ClickShield::clicked, [&] { ++shieldClicks; });
        QVERIFY(shield.orderFront(right));
        panel.setBlurAlpha(1);
        panel.orderFrontRegardless();
        QTRY_VERIFY(m_user.isViewable(xcb_window_t(panel.winId())));
        // The devices are asked for with the map itself: held before the panel is made key.
        QVERIFY(!m_user.canGrabKeyboard());
        QVERIFY(panel.makeKey());
        QVERIFY(!m_user.canGrabKeyboard());

        // The app in front stays the active window.
        QCOMPARE(m_user.activeWindow(), app);

        // Keys reach the ring.
        m_user.type(m_user.keycode(0xff1b)); // Escape
        m_user.type(m_user.keycode(0x62));   // b
        QTRY_COMPARE(keys, (QList<int>{Qt::Key_Escape, Qt::Key_B}));
        QCOMPARE(m_user.activeWindow(), app);

        // A click on the ring reaches the ring view, though the panel is not the active window.
        int presses = 0;
        QObject::connect(panel.ringView(), &RingView::pressed, [&] { ++presses; });
        m_user.moveTo(480, 540);
        m_user.click(1);
        QTRY_COMPARE(presses, 1);

        // A click on the other screen's shield is reported.
        m_user.moveTo(1500, 300);
        m_user.click(1);
        QTRY_COMPARE(shieldClicks, 1);

        // The screen with the ring shown: blurred stripes inside the backdrop, sharp ones outside.
        QImage shot;
        const auto backdropShown = [&] {
            shot = screen.capture(geo::Rect(0, 0, 1920, 1080)).value_or(QImage());
            if (shot.isNull())
                return false;
            const int l = shot.pixelColor(480, y).lightness();
            return l > 40 && l < 220;
        };
        QTRY_VERIFY_WITH_TIMEOUT(backdropShown(), 5000);
        const QString file = QDir::current().filePath(QStringLiteral("ring-panel-shot.png"));
        shot.save(file);
        qInfo("screenshot: %s (%s)", qPrintable(file),
              panel.isTranslucent() ? "translucent panel over a compositor" : "no compositor: the panel paints the capture");
        // 120 above the centre: inside the disc (126), above the top icon. The stripes there are smeared to
        // one tinted tone, neither sharp nor black (a ring view that blits over its backdrop leaves black
        // behind it where no compositor runs).
        QVERIFY2(roughness(shot, y, 470, 490) < 40, qPrintable(QString::number(roughness(shot, y, 470, 490))));
        const QColor inside = shot.pixelColor(480, y);
        QVERIFY2(inside.lightness() > 40 && inside.lightness() < 220,
                 qPrintable(inside.name() + QStringLiteral(": the backdrop does not show through the ring view")));
        QVERIFY(roughness(shot, 540 - 300, 470, 490) > 150);

        // Closing: keyboard and pointer are free at once, the window goes a moment later.
        panel.orderOut();
        shield.orderOut();
        QVERIFY(m_user.canGrabKeyboard());
        QVERIFY(m_user.canGrabPointer());
        QTRY_VERIFY(!panel.isVisible());
        QTRY_VERIFY(!m_user.isViewable(xcb_window_t(panel.winId())));
        QCOMPARE(m_user.activeWindow(), app);
        xcb_destroy_window(m_user.connection(), app);
        m_user.sync();
    }

private:
    X11User m_user;
};

ONDREL_TEST(X11RingPanelTest)
#include "tst_ringpanel_x11.moc"
