// The ring's input on a real X server under a window manager: grabbing keyboard and pointer over an app
// that stays active, click shields, and the watchdog that frees the desktop when the main thread stalls.
#include "testrunner.h"
#include "x11user.h"

#include "platform/inputgrab.h"
#include "platform/inputshields.h"
#include "platform/fake/fakedesktopsettings.h"
#include "platform/registry.h"
#include "platform/x11/x11desktoppicture.h"
#include "platform/x11/x11inputgrab.h"
#include "platform/x11/x11inputshields.h"
#include "platform/x11/x11screencapture.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QSignalSpy>
#include <QTest>
#include <QThread>
#include <QTimer>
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
        // The main thread answers, as the ring's panel does while it holds the grab.
        QTimer alive;
        connect(&alive, &QTimer::timeout, [&] { grab.tick(); });
        alive.start(100);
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
        // The wheel is no press.
        m_user.click(4);
        m_user.click(5);
        m_user.click(2);
        QTRY_COMPARE(presses, 3);

        // The main thread stops answering: no ticks, no events. The watchdog acts from its own thread.
        int stalls = 0;
        grab.onStall = [&] { ++stalls; };
        alive.stop();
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
        xcb_destroy_window(m_user.connection(), app);
        m_user.sync();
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

    // What lies on the screen, in system geometry (y up from the bottom of the 1080-pixel display); no
    // compositor runs under plain Xvfb and openbox.
    void captureAndCompositor()
    {
        const xcb_window_t app = m_user.openApp(300, 200, 240, 120);
        QTRY_VERIFY(m_user.isViewable(app));
        m_user.sync();
        platform::x11::X11ScreenCapture capture;
        QVERIFY(!capture.compositing());
        // The app's first stripe is red (0xff2020) in its left 12 pixels; a row y from the top of the
        // display is 1080 − y from the bottom.
        const QPoint at = m_user.position(app);
        const geo::Rect stripe(at.x(), 1080 - (at.y() + 30), 12, 20);
        QTRY_VERIFY(capture.capture(stripe).value_or(QImage()).pixelColor(5, 5) == QColor(0xff2020));
        // The panel is mapped over the screen and captured after: a window readied to keep the screen shows
        // the app under it until it paints; one with a background of its own shows that at once.
        const auto overlay = [&](bool readied) {
            xcb_connection_t *c = m_user.connection();
            const xcb_window_t window = xcb_generate_id(c);
            const uint32_t values[] = {0x000000, 1};
            xcb_create_window(c, XCB_COPY_FROM_PARENT, window, m_user.root(), int16_t(at.x()), int16_t(at.y()), 100, 100, 0,
                              XCB_WINDOW_CLASS_INPUT_OUTPUT, XCB_COPY_FROM_PARENT, XCB_CW_BACK_PIXEL | XCB_CW_OVERRIDE_REDIRECT, values);
            m_user.sync();
            if (readied) {
                QVERIFY(capture.keepsScreenUntilPainted(window));
                // A round trip on the capture's own connection: the change is in before the window is mapped.
                QVERIFY(capture.capture(stripe));
            }
            xcb_map_window(c, window);
            m_user.sync();
            QTRY_VERIFY(m_user.isViewable(window));
            QCOMPARE(capture.capture(stripe).value_or(QImage()).pixelColor(5, 5), readied ? QColor(0xff2020) : QColor(Qt::black));
            xcb_destroy_window(c, window);
            m_user.sync();
        };
        overlay(true);
        m_user.paintStripes(app, 240, 120);
        m_user.sync();
        QTRY_VERIFY(capture.capture(stripe).value_or(QImage()).pixelColor(5, 5) == QColor(0xff2020));
        overlay(false);
        QVERIFY(!capture.keepsScreenUntilPainted(0));
        const auto part = capture.capture(geo::Rect(1900, 1060, 100, 100));
        QVERIFY(part);
        QCOMPARE(part->size(), QSize(20, 20));
        QVERIFY(!capture.capture(geo::Rect(3000, 0, 10, 10)));
        xcb_destroy_window(m_user.connection(), app);
        m_user.sync();
    }

    // The background a desktop program publishes on the root window, read back as a picture.
    void rootBackground()
    {
        xcb_connection_t *c = m_user.connection();
        platform::FakeDesktopSettings settings;
        platform::x11::X11DesktopPicture desktop(settings);
        const xcb_pixmap_t pixmap = xcb_generate_id(c);
        xcb_create_pixmap(c, 24, pixmap, m_user.root(), 64, 48);
        const xcb_gcontext_t gc = xcb_generate_id(c);
        const uint32_t green[] = {0x00ff00};
        xcb_create_gc(c, gc, pixmap, XCB_GC_FOREGROUND, green);
        const xcb_rectangle_t all{0, 0, 64, 48};
        xcb_poly_fill_rectangle(c, pixmap, gc, 1, &all);
        const char name[] = "_XROOTPMAP_ID";
        auto *atom = xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, sizeof name - 1, name), nullptr);
        xcb_change_property(c, XCB_PROP_MODE_REPLACE, m_user.root(), atom->atom, XCB_ATOM_PIXMAP, 32, 1, &pixmap);
        m_user.sync();
        const auto picture = desktop.rootPicture();
        QVERIFY(picture);
        QCOMPARE(picture->size(), QSize(64, 48));
        QCOMPARE(picture->pixelColor(10, 10), QColor(0, 255, 0));
        // A stale id (the pixmap is gone) is no picture.
        xcb_free_pixmap(c, pixmap);
        m_user.sync();
        QVERIFY(!desktop.rootPicture());
        xcb_delete_property(c, m_user.root(), atom->atom);
        free(atom);
        m_user.sync();
        QVERIFY(!desktop.rootPicture());
    }

    void settingValues_data()
    {
        QTest::addColumn<QByteArray>("output");
        QTest::addColumn<bool>("found");
        QTest::newRow("file uri") << QByteArray("'file://" + m_existing.toUtf8() + "'\n") << true;
        QTest::newRow("plain path") << QByteArray("'" + m_existing.toUtf8() + "'") << true;
        QTest::newRow("missing file") << QByteArray("'file:///nonexistent/x.jpg'") << false;
        QTest::newRow("remote") << QByteArray("'https://example.org/x.jpg'") << false;
        QTest::newRow("unquoted") << QByteArray("file:///etc/hostname") << false;
        QTest::newRow("empty") << QByteArray("''") << false;
    }
    void settingValues()
    {
        QFETCH(QByteArray, output);
        QFETCH(bool, found);
        const auto path = platform::x11::fileFromSettingValue(QString::fromUtf8(output));
        QVERIFY2(path.has_value() == found, output.constData());
        if (found)
            QCOMPARE(*path, m_existing);
    }

private:
    X11User m_user;
    // Any file that exists, by its absolute path: the test program itself.
    const QString m_existing = QCoreApplication::applicationFilePath();
};

ONDREL_TEST(X11PanelInputTest)
#include "tst_panelinput_x11.moc"
