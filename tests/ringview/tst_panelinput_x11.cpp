// The ring's input on a real X server under a window manager: grabbing keyboard and pointer over an app
// that stays active, click shields, and the watchdog that frees the desktop when the main thread stalls.
#include "testrunner.h"
#include "x11user.h"

#include "platform/inputgrab.h"
#include "platform/inputshields.h"
#include "platform/registry.h"
#include "platform/x11/x11inputgrab.h"
#include "platform/x11/x11inputshields.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QSignalSpy>
#include <QTest>
#include <QThread>
#include <QWidget>

namespace {

// A stand-in for the ring's panel with the same window flags: it only records keys.
class KeyWindow final : public QWidget {
public:
    KeyWindow()
        : QWidget(nullptr, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::WindowDoesNotAcceptFocus
                               | Qt::X11BypassWindowManagerHint)
    {
        setAttribute(Qt::WA_ShowWithoutActivating);
    }
    QList<int> keys;

protected:
    void keyPressEvent(QKeyEvent *e) override { keys.append(e->key()); }
};

} // namespace

class X11PanelInputTest final : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        if (QGuiApplication::platformName() != QLatin1String("xcb"))
            QSKIP("needs an X display");
        QVERIFY(m_user.isConnected());
    }

    // The grab takes keys away from the app in front without making the grab window active; a press on a
    // shield reaches the shield; the watchdog frees keyboard, pointer and screen when the main thread stalls.
    void grabShieldAndWatchdog()
    {
        const xcb_window_t app = m_user.openApp(100, 100, 700, 500);
        QTRY_COMPARE_WITH_TIMEOUT(m_user.activeWindow(), app, 5000);

        platform::ScopedService<platform::InputGrab> grabService(std::make_unique<platform::x11::X11InputGrab>());
        platform::ScopedService<platform::InputShields> shields(std::make_unique<platform::x11::X11InputShields>());
        auto &grab = grabService.get();

        KeyWindow panel;
        panel.setGeometry(0, 0, 960, 1080);
        panel.show();
        QTRY_VERIFY(m_user.isViewable(xcb_window_t(panel.winId())));
        QVERIFY(grab.grab(panel.winId()));
        QVERIFY(!m_user.canGrabKeyboard());
        QVERIFY(!m_user.canGrabPointer());

        // A second "screen": the right half of the display, covered by a shield.
        int presses = 0;
        auto shield = shields.get().make([&] { ++presses; });
        QVERIFY(shield->show(geo::Rect(960, 0, 960, 1080)));
        m_user.sync();
        QTRY_VERIFY(m_user.isViewable(xcb_window_t(shield->window())));

        const xcb_keycode_t a = m_user.keycode(0x61);
        QVERIFY(a != 0);
        m_user.type(a);
        QTRY_COMPARE(panel.keys, QList<int>{Qt::Key_A});
        QCOMPARE(m_user.activeWindow(), app);

        m_user.moveTo(1400, 500);
        m_user.click(3);
        QTRY_COMPARE(presses, 1);
        m_user.click(1);
        QTRY_COMPARE(presses, 2);

        // The main thread stops answering: no ticks, no events. The watchdog acts from its own thread.
        int stalls = 0;
        grab.onStall = [&] { ++stalls; };
        grab.tick();
        QThread::msleep(platform::InputGrab::stallLimitMs + 600);
        // Still before this thread has looked at a single event: only the watchdog can have acted.
        QVERIFY(m_user.canGrabKeyboard());
        QVERIFY(m_user.canGrabPointer());
        QVERIFY(!m_user.isViewable(xcb_window_t(panel.winId())));
        QVERIFY(!m_user.isViewable(xcb_window_t(shield->window())));
        QCOMPARE(stalls, 0);
        QTRY_COMPARE(stalls, 1);
        QVERIFY(!grab.isHeld());
        QCOMPARE(m_user.activeWindow(), app);
    }

    // An ordinary close releases at once; the watchdog stays quiet for a closed ring however long it waits.
    void releaseEndsGrabAndWatchdog()
    {
        platform::x11::X11InputGrab grab;
        KeyWindow panel;
        panel.setGeometry(0, 0, 400, 400);
        panel.show();
        QTRY_VERIFY(m_user.isViewable(xcb_window_t(panel.winId())));
        QVERIFY(grab.grab(panel.winId()));
        grab.release();
        QVERIFY(m_user.canGrabKeyboard());
        QVERIFY(m_user.canGrabPointer());
        int stalls = 0;
        grab.onStall = [&] { ++stalls; };
        QThread::msleep(platform::InputGrab::stallLimitMs + 300);
        QCoreApplication::processEvents();
        QCOMPARE(stalls, 0);
        QVERIFY(m_user.isViewable(xcb_window_t(panel.winId())));
    }

    // Another program holding the keyboard: the grab reports failure and holds nothing.
    void grabHeldElsewhereFails()
    {
        KeyWindow panel;
        panel.setGeometry(0, 0, 400, 400);
        panel.show();
        QTRY_VERIFY(m_user.isViewable(xcb_window_t(panel.winId())));
        xcb_connection_t *c = m_user.connection();
        free(xcb_grab_keyboard_reply(c, xcb_grab_keyboard(c, 0, m_user.root(), XCB_CURRENT_TIME, XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC), nullptr));
        platform::x11::X11InputGrab grab;
        QVERIFY(!grab.grab(panel.winId()));
        QVERIFY(!grab.isHeld());
        xcb_ungrab_keyboard(c, XCB_CURRENT_TIME);
        m_user.sync();
        QVERIFY(m_user.canGrabPointer());
    }

private:
    X11User m_user;
};

ONDREL_TEST(X11PanelInputTest)
#include "tst_panelinput_x11.moc"
