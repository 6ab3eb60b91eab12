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
// ready to run but given no processor (a busy machine) does not count.
class X11InputGrab final : public InputGrab {
public:
    explicit X11InputGrab(std::chrono::milliseconds stallLimit = std::chrono::milliseconds(stallLimitMs));
    ~X11InputGrab() override;

    [[nodiscard]] bool grab(quintptr window) override;
    void mapAndAsk(quintptr window) override;
    void release() override;
    bool isHeld() const override { return m_held; }
    void tick() override;
    void cover(quintptr window) override;
    void uncover(quintptr window) override;

private:
    void watch();
    void disarm();
    void stalled(std::uint64_t generation);
    bool openOwnConnection();
    // Sends the keyboard and pointer grab requests for `w` on Qt's connection.
    static std::pair<xcb_grab_keyboard_cookie_t, xcb_grab_pointer_cookie_t> requestGrabs(xcb_connection_t *c, xcb_window_t w);

    const std::chrono::milliseconds m_stallLimit;
    bool m_held = false;
    bool m_asked = false; // grabs asked for by mapAndAsk and not yet confirmed by grab()
    QObject m_mainThread; // receives the watchdog's report on the main thread

    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::thread m_thread;
    bool m_quit = false;                   // guarded by m_mutex
    bool m_armed = false;                  // guarded by m_mutex
    std::uint64_t m_generation = 0;        // counts grabs; guarded by m_mutex
    xcb_window_t m_window = XCB_WINDOW_NONE;  // guarded by m_mutex
    QList<xcb_window_t> m_covering;        // guarded by m_mutex
    StallClock m_clock;                    // the main thread's time since its last tick
    xcb_connection_t *m_own = nullptr;     // the watchdog's connection; used only by the watchdog once made
};

} // namespace platform::x11
