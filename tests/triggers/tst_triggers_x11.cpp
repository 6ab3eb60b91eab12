// The triggers on a real X server under a window manager (Xvfb, openbox), driven by XTest from another
// client: a held hot key, a combination the window manager holds, modifiers held alone, and a mouse
// button that another program must not see while the trigger holds it.
#include "platform/inputgrab.h"
#include "platform/registry.h"
#include "platform/x11/x11connection.h"
#include "platform/x11/x11hotkeys.h"
#include "platform/x11/x11inputgrab.h"
#include "platform/x11/x11inputtaps.h"
#include "platform/x11/x11keymap.h"
#include "testrunner.h"
#include "../ringview/x11user.h"
#include "triggers/hotkey.h"
#include "triggers/modifiertap.h"
#include "triggers/mousebuttontap.h"

#include <QAbstractNativeEventFilter>
#include <QGuiApplication>
#include <QProcess>
#include <QTest>
#include <QWidget>

#include <xkbcommon/xkbcommon-keysyms.h>

using platform::Modifier;
using platform::ModifierFlags;
using platform::x11::Connection;
using platform::x11::Reply;

namespace {

// Counts the core key presses of one keycode that reach Qt's connection, repeats included.
class KeyPressCounter final : public QAbstractNativeEventFilter {
public:
    explicit KeyPressCounter(quint8 keycode) : m_keycode(keycode) { qGuiApp->installNativeEventFilter(this); }
    ~KeyPressCounter() override { qGuiApp->removeNativeEventFilter(this); }
    bool nativeEventFilter(const QByteArray &, void *message, qintptr *) override
    {
        auto *event = static_cast<xcb_generic_event_t *>(message);
        if ((event->response_type & 0x7f) == XCB_KEY_PRESS && reinterpret_cast<xcb_key_press_event_t *>(event)->detail == m_keycode)
            ++presses;
        return false;
    }
    int presses = 0;

private:
    quint8 m_keycode;
};

// The other program under the pointer, in a process of its own.
class ButtonClient final {
public:
    ButtonClient()
    {
        m_process.start(QStringLiteral(ONDREL_BUTTONCLIENT), QStringList());
    }
    ~ButtonClient()
    {
        m_process.kill();
        m_process.waitForFinished();
    }
    // Its window, once it said which.
    xcb_window_t window()
    {
        if (!m_window && m_process.waitForReadyRead(5000)) {
            const QByteArray line = m_process.readLine().trimmed();
            if (line.startsWith("window "))
                m_window = line.mid(7).toUInt();
        }
        return m_window;
    }
    // Everything it reported so far.
    QStringList reports()
    {
        m_output += QString::fromUtf8(m_process.readAllStandardOutput());
        return m_output.split('\n', Qt::SkipEmptyParts);
    }

private:
    QProcess m_process;
    xcb_window_t m_window = 0;
    QString m_output;
};

} // namespace

class TriggersX11Test final : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        if (QGuiApplication::platformName() != QLatin1String("xcb"))
            QSKIP("needs an X display");
        QVERIFY(m_user.isConnected());
        m_keyMap = std::make_unique<platform::x11::X11KeyMap>();
        m_keys = std::make_unique<platform::ScopedService<platform::KeyMap>>(*m_keyMap);
        m_hotKeys = std::make_unique<platform::ScopedService<platform::HotKeys>>(
            std::make_unique<platform::x11::X11HotKeys>(*m_keyMap));
        m_taps = std::make_unique<platform::ScopedService<platform::InputTaps>>(std::make_unique<platform::x11::X11InputTaps>());
        // Key grabs need the keyboard focus somewhere: an app in front, as a user has.
        m_app = m_user.openApp(600, 100, 500, 400);
        QTRY_COMPARE_WITH_TIMEOUT(m_user.activeWindow(), m_app, 5000);
    }

    // A failed step must not leave keys down on the display for the tests after it.
    void cleanup()
    {
        xcb_connection_t *c = m_user.connection();
        Reply<xcb_query_keymap_reply_t> keys(xcb_query_keymap_reply(c, xcb_query_keymap(c), nullptr));
        for (int code = 8; keys && code < 256; ++code) {
            if (keys->keys[code / 8] & (1 << (code % 8)))
                m_user.key(xcb_keycode_t(code), false);
        }
        m_user.ungrabKeyboard();
        Reply<xcb_query_pointer_reply_t> pointer(xcb_query_pointer_reply(c, xcb_query_pointer(c, m_user.root()), nullptr));
        if (pointer && (pointer->mask & XCB_BUTTON_MASK_2))
            m_user.button(2, false);
    }

    void cleanupTestCase()
    {
        m_taps.reset();
        m_hotKeys.reset();
        m_keys.reset();
        m_keyMap.reset();
    }

    // Held past the display's repeat delay, the key repeats its press; the owner hears one press and one
    // release.
    void heldHotKey()
    {
        const xcb_keycode_t control = m_user.keycode(XKB_KEY_Control_L), option = m_user.keycode(XKB_KEY_Alt_L),
                            space = m_user.keycode(XKB_KEY_space);
        auto hotKey = HotKey::create(49, 4096 | 2048);
        QVERIFY(hotKey);
        int presses = 0, releases = 0;
        hotKey->onPress = [&](quint32) { ++presses; };
        hotKey->onRelease = [&](quint32) { ++releases; };
        KeyPressCounter repeats{quint8(space)};

        m_user.key(control, true);
        m_user.key(option, true);
        m_user.key(space, true);
        QTRY_COMPARE(presses, 1);
        QTRY_VERIFY_WITH_TIMEOUT(repeats.presses >= 3, 5000);
        QCOMPARE(presses, 1);
        QCOMPARE(releases, 0);
        QVERIFY(hotKey->isDown());
        m_user.key(space, false);
        QTRY_COMPARE(releases, 1);
        QVERIFY(!hotKey->isDown());

        // A quick tap, with the modifiers still down.
        m_user.type(space);
        QTRY_COMPARE(releases, 2);
        QCOMPARE(presses, 2);
        m_user.key(option, false);
        m_user.key(control, false);
    }

    // The key let go while another program holds the keyboard (the ring closed by Esc gives it back while
    // the shortcut is still down): the hot key is released all the same, and the next press opens again.
    void releaseThatWentElsewhere()
    {
        platform::ScopedService<platform::InputGrab> grabs(std::make_unique<platform::x11::X11InputGrab>());
        QWidget panel(nullptr, Qt::Tool | Qt::FramelessWindowHint | Qt::X11BypassWindowManagerHint);
        panel.setGeometry(0, 0, 300, 300);
        panel.show();
        QTRY_VERIFY(m_user.isViewable(xcb_window_t(panel.winId())));
        const xcb_keycode_t control = m_user.keycode(XKB_KEY_Control_L), option = m_user.keycode(XKB_KEY_Alt_L),
                            space = m_user.keycode(XKB_KEY_space);
        auto hotKey = HotKey::create(49, 4096 | 2048);
        QVERIFY(hotKey);
        int presses = 0, releases = 0;
        hotKey->onPress = [&](quint32) {
            ++presses;
            QVERIFY(grabs.get().grab(panel.winId())); // the ring opens and takes the keyboard
        };
        hotKey->onRelease = [&](quint32) { ++releases; };
        m_user.key(control, true);
        m_user.key(option, true);
        m_user.key(space, true);
        m_user.sync();
        QTRY_COMPARE(presses, 1);
        // Esc closes the ring while the shortcut is held: the keyboard goes back, and the release goes to
        // whichever program has the focus.
        grabs.get().release();
        panel.hide();
        m_user.key(space, false);
        m_user.sync();
        QTRY_COMPARE(releases, 1);
        // The next press opens the ring again, which shows its panel and takes the keyboard once more.
        panel.show();
        QTRY_VERIFY(m_user.isViewable(xcb_window_t(panel.winId())));
        m_user.key(space, true);
        m_user.sync();
        QTRY_COMPARE(presses, 2);
        m_user.key(space, false);
        m_user.key(option, false);
        m_user.key(control, false);
        m_user.sync();
        QTRY_COMPARE(releases, 2);
    }

    // openbox holds Alt+Space for its window menu: the hot key reports it taken. A combination this process
    // holds cannot be had twice, nor by another client, until it is given back.
    void takenCombinations()
    {
        Connection *connection = Connection::get();
        QVERIFY(connection);
        if (!connection->windowManagerCheck())
            QSKIP("needs the window manager");
        QVERIFY(!HotKey::create(49, 2048));
        QCOMPARE(platform::service<platform::HotKeys>().grab(49, 2048).refusal, platform::HotKeyRefusal::taken);

        const xcb_keycode_t k = m_user.keycode(XKB_KEY_k);
        const quint16 controlAlt = XCB_MOD_MASK_CONTROL | XCB_MOD_MASK_1;
        auto held = HotKey::create(40, 4096 | 2048);
        QVERIFY(held);
        QVERIFY(!HotKey::create(40, 4096 | 2048));
        QVERIFY(!otherClientCanGrab(k, controlAlt));
        held.reset();
        QVERIFY(otherClientCanGrab(k, controlAlt));
        QVERIFY(HotKey::create(40, 4096 | 2048));
    }

    // Alt and Super held alone open after the hold; a key pressed in between keeps them from doing anything.
    // The releases arrive while this process holds the keyboard, as the ring does once it is open.
    void modifiersAlone()
    {
        const xcb_keycode_t alt = m_user.keycode(XKB_KEY_Alt_L), super = m_user.keycode(XKB_KEY_Super_L),
                            k = m_user.keycode(XKB_KEY_k);
        auto tap = ModifierTap::create(ModifierFlags(Modifier::option) | Modifier::command);
        QVERIFY(tap);
        int downs = 0, ups = 0;
        tap->trigger().onDown = [&](quint32) { ++downs; };
        tap->trigger().onUp = [&](quint32) { ++ups; };

        m_user.key(alt, true);
        m_user.key(super, true);
        QTRY_COMPARE(downs, 1);
        m_user.key(super, false);
        QTRY_COMPARE(ups, 1);
        m_user.key(alt, false);

        // A key in between; the next plain hold is the second one to count.
        m_user.key(alt, true);
        m_user.key(super, true);
        m_user.type(k);
        m_user.key(super, false);
        m_user.key(alt, false);
        m_user.key(alt, true);
        m_user.key(super, true);
        QTRY_COMPARE(downs, 2);
        QCOMPARE(ups, 1);

        Connection *connection = Connection::get();
        Reply<xcb_grab_keyboard_reply_t> grab(xcb_grab_keyboard_reply(
            connection->xcb(),
            xcb_grab_keyboard(connection->xcb(), 0, connection->root(), XCB_CURRENT_TIME, XCB_GRAB_MODE_ASYNC,
                              XCB_GRAB_MODE_ASYNC),
            nullptr));
        QVERIFY(grab && grab->status == XCB_GRAB_STATUS_SUCCESS);
        m_user.key(super, false);
        QTRY_COMPARE(ups, 2);
        xcb_ungrab_keyboard(connection->xcb(), XCB_CURRENT_TIME);
        xcb_flush(connection->xcb());
        m_user.key(alt, false);
        QCOMPARE(downs, 2);
    }

    // The ring takes keyboard and pointer as soon as it opens, while the key or button that opened it is
    // still down: the release then arrives at the ring's window and must still end the hold.
    void releaseAfterTheRingTakesInput()
    {
        platform::ScopedService<platform::InputGrab> grabs(std::make_unique<platform::x11::X11InputGrab>());
        QWidget panel(nullptr, Qt::Tool | Qt::FramelessWindowHint | Qt::X11BypassWindowManagerHint);
        panel.setGeometry(0, 0, 300, 300);
        panel.show();
        QTRY_VERIFY(m_user.isViewable(xcb_window_t(panel.winId())));

        const xcb_keycode_t control = m_user.keycode(XKB_KEY_Control_L), option = m_user.keycode(XKB_KEY_Alt_L),
                            space = m_user.keycode(XKB_KEY_space);
        auto hotKey = HotKey::create(49, 4096 | 2048);
        QVERIFY(hotKey);
        int presses = 0, releases = 0;
        hotKey->onPress = [&](quint32) {
            ++presses;
            QVERIFY(grabs.get().grab(panel.winId()));
        };
        hotKey->onRelease = [&](quint32) { ++releases; };
        m_user.key(control, true);
        m_user.key(option, true);
        m_user.key(space, true);
        QTRY_COMPARE(presses, 1);
        QVERIFY(grabs.get().isHeld());
        m_user.key(space, false);
        QTRY_COMPARE(releases, 1);
        // The ring stays open (sticky) and holds the keyboard: the shortcut pressed again is still the hot
        // key (it closes the ring), not a key typed into the ring.
        m_user.type(space);
        QTRY_COMPARE(releases, 2);
        QCOMPARE(presses, 2);
        m_user.key(option, false);
        m_user.key(control, false);
        grabs.get().release();

        auto button = MouseButtonTap::create(2);
        QVERIFY(button);
        int downs = 0, ups = 0;
        button->onDown = [&](quint32) {
            ++downs;
            QVERIFY(grabs.get().grab(panel.winId()));
        };
        button->onUp = [&](quint32) { ++ups; };
        m_user.moveTo(150, 150);
        m_user.button(2, true);
        QTRY_COMPARE(downs, 1);
        m_user.button(2, false);
        QTRY_COMPARE(ups, 1);
        grabs.get().release();
    }

    // Whether another program holds the keyboard (a password prompt does); the ring's own grab does not count.
    void keyboardHeldElsewhere()
    {
        auto tap = platform::service<platform::InputTaps>().tap();
        QVERIFY(tap);
        QVERIFY(!tap->keyboardHeldElsewhere());
        QVERIFY(m_user.grabKeyboard());
        QVERIFY(tap->keyboardHeldElsewhere());
        m_user.ungrabKeyboard();
        QVERIFY(!tap->keyboardHeldElsewhere());

        platform::ScopedService<platform::InputGrab> grabs(std::make_unique<platform::x11::X11InputGrab>());
        QWidget panel(nullptr, Qt::Tool | Qt::FramelessWindowHint | Qt::X11BypassWindowManagerHint);
        panel.setGeometry(0, 0, 200, 200);
        panel.show();
        QTRY_VERIFY(m_user.isViewable(xcb_window_t(panel.winId())));
        QVERIFY(grabs.get().grab(panel.winId()));
        QVERIFY(!m_user.canGrabKeyboard());
        QVERIFY(!tap->keyboardHeldElsewhere());
        grabs.get().release();
    }

    // The middle button opens the ring and never reaches the program under the pointer, whatever modifiers
    // are down; the other buttons do. Given back, the middle button reaches the program again.
    void mouseButton()
    {
        ButtonClient client;
        const xcb_window_t window = client.window();
        QVERIFY(window);
        QTRY_VERIFY(m_user.isViewable(window));
        const QPoint corner = m_user.position(window);
        m_user.moveTo(corner.x() + 200, corner.y() + 150);

        auto tap = MouseButtonTap::create(2);
        QVERIFY(tap);
        int downs = 0, ups = 0;
        tap->onDown = [&](quint32) { ++downs; };
        tap->onUp = [&](quint32) { ++ups; };
        m_user.click(2);
        QTRY_COMPARE(ups, 1);
        QCOMPARE(downs, 1);
        const xcb_keycode_t shift = m_user.keycode(XKB_KEY_Shift_L);
        m_user.key(shift, true);
        m_user.click(2);
        m_user.key(shift, false);
        QTRY_COMPARE(ups, 2);
        // The client's events come in order: once it has the later clicks, it would have had these.
        m_user.click(1);
        m_user.click(8);
        QTRY_VERIFY(client.reports().contains("release 8"));
        QCOMPARE(client.reports(), (QStringList{"press 1", "release 1", "press 8", "release 8"}));

        tap.reset();
        m_user.click(2);
        QTRY_VERIFY(client.reports().contains("release 2"));
        QCOMPARE(client.reports().mid(4), (QStringList{"press 2", "release 2"}));
        QCOMPARE(downs, 2);
    }

private:
    // Whether another client may grab the key with the modifiers on the root window now; gives it back.
    bool otherClientCanGrab(xcb_keycode_t keycode, quint16 modifiers)
    {
        xcb_connection_t *c = m_user.connection();
        Reply<xcb_generic_error_t> error(xcb_request_check(
            c, xcb_grab_key_checked(c, 0, m_user.root(), modifiers, keycode, XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC)));
        if (error)
            return false;
        xcb_ungrab_key(c, keycode, m_user.root(), modifiers);
        m_user.sync();
        return true;
    }

    X11User m_user;
    xcb_window_t m_app = 0;
    std::unique_ptr<platform::x11::X11KeyMap> m_keyMap;
    std::unique_ptr<platform::ScopedService<platform::KeyMap>> m_keys;
    std::unique_ptr<platform::ScopedService<platform::HotKeys>> m_hotKeys;
    std::unique_ptr<platform::ScopedService<platform::InputTaps>> m_taps;
};

ONDREL_TEST(TriggersX11Test)
#include "tst_triggers_x11.moc"
