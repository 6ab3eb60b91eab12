#pragma once

#include "platform/inputgrab.h"
#include "platform/stallclock.h"

#include <QObject>
#include <QPointer>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <utility>

#include <xcb/xcb.h>

namespace platform::x11 {

// Keyboard and pointer grabs on Qt's connection, with a watchdog thread that has an X connection of its
// own: a grab belongs to the client that made it, but the server ends it by itself once the grab window is
// no longer viewable, and any client may unmap any window. So a stalled main thread is answered by
// unmapping the grab window and the covering windows from the watchdog's connection, without touching Qt
// or its connection from that thread. The stall is judged on the main thread's own time: time it spent
// ready to run but given no processor (a busy machine) does not count, nor does such time of the threads it
// waits on for its replies (the X server, Qt's X event reader) and for its drawing.
class X11InputGrab final : public InputGrab {
public:
    explicit X11InputGrab(std::chrono::milliseconds stallLimit = std::chrono::milliseconds(stallLimitMs));
    ~X11InputGrab() override;

    [[nodiscard]] bool grab(quintptr window) override;
    void mapAndAsk(quintptr window) override;
    void takeOff(quintptr window) override;
    void release() override;
    bool isHeld() const override { return m_held; }
    void tick() override;
    void waitsOn(qint64 thread) override;
    void cover(quintptr window) override;
    void uncover(quintptr window) override;

private:
    void watch();
    void disarm();
    // Runs on the main thread once it answers again, after the watchdog took `window` off the screen.
    void stalled(xcb_window_t window);
    // The threads a reply on Qt's connection `c` waits for: the X server's, when it runs on this machine, and
    // Qt's X event reader.
    void countDisplayHelpers(xcb_connection_t *c);
    bool openOwnConnection();
    // Sends the keyboard and pointer grab requests for `w` on Qt's connection.
    static std::pair<xcb_grab_keyboard_cookie_t, xcb_grab_pointer_cookie_t> requestGrabs(xcb_connection_t *c, xcb_window_t w);

    const std::chrono::milliseconds m_stallLimit;
    bool m_held = false;
    bool m_asked = false; // grabs asked for by mapAndAsk and not yet confirmed by grab()
    bool m_helpersCounted = false;
    QObject m_mainThread; // receives the watchdog's report on the main thread

    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::thread m_thread;
    bool m_quit = false;                   // guarded by m_mutex
    bool m_armed = false;                  // guarded by m_mutex
    xcb_window_t m_window = XCB_WINDOW_NONE;  // guarded by m_mutex
    QList<xcb_window_t> m_covering;        // guarded by m_mutex
    qint64 m_mainTid = 0;                  // the main thread's number; guarded by m_mutex
    char m_stalledIn[64] = {};             // what the main thread was doing when the watchdog acted; guarded by m_mutex
    StallClock m_clock;                    // the main thread's time since its last tick
    xcb_connection_t *m_own = nullptr;     // the watchdog's connection; used only by the watchdog once made
};

} // namespace platform::x11
