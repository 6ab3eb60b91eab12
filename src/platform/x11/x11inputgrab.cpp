#include "platform/x11/x11inputgrab.h"

#include "platform/x11/logging.h"
#include "platform/x11/x11connection.h"

#include <QGuiApplication>

namespace platform::x11 {

X11InputGrab::X11InputGrab(std::chrono::milliseconds stallLimit) : m_stallLimit(stallLimit) {}

X11InputGrab::~X11InputGrab()
{
    release();
    {
        std::lock_guard lock(m_mutex);
        m_quit = true;
    }
    m_wake.notify_all();
    if (m_thread.joinable())
        m_thread.join();
    if (m_own)
        xcb_disconnect(m_own);
}

bool X11InputGrab::openOwnConnection()
{
    if (m_own)
        return true;
    xcb_connection_t *c = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(c)) {
        qCWarning(lcX11) << "no connection of its own for the grab's watchdog; a stalled ring is not undone";
        xcb_disconnect(c);
        return false;
    }
    m_own = c;
    return true;
}

bool X11InputGrab::grab(quintptr window)
{
    Connection *connection = Connection::get();
    if (!connection || !window)
        return false;
    xcb_connection_t *c = connection->xcb();
    const auto w = xcb_window_t(window);

    m_asked = false;
    const auto [keyboardCookie, pointerCookie] = requestGrabs(c, w);
    Reply<xcb_grab_keyboard_reply_t> keyboard(xcb_grab_keyboard_reply(c, keyboardCookie, nullptr));
    Reply<xcb_grab_pointer_reply_t> pointer(xcb_grab_pointer_reply(c, pointerCookie, nullptr));
    const bool keyboardHeld = keyboard && keyboard->status == XCB_GRAB_STATUS_SUCCESS;
    const bool pointerHeld = pointer && pointer->status == XCB_GRAB_STATUS_SUCCESS;
    if (!keyboardHeld || !pointerHeld) {
        qCWarning(lcX11) << "keyboard and pointer not grabbed; another program holds"
                         << (keyboardHeld ? "the pointer" : "the keyboard");
        if (keyboardHeld)
            xcb_ungrab_keyboard(c, XCB_CURRENT_TIME);
        if (pointerHeld)
            xcb_ungrab_pointer(c, XCB_CURRENT_TIME);
        xcb_flush(c);
        // A grab held before is gone as well: the watchdog has nothing left to guard.
        disarm();
        m_held = false;
        return false;
    }
    m_held = true;

    // Without a connection of its own the watchdog cannot act; the grab is still worth having.
    if (openOwnConnection()) {
        m_clock.watchThisThread();
        {
            std::lock_guard lock(m_mutex);
            m_window = w;
            m_armed = true;
            ++m_generation;
        }
        if (!m_thread.joinable())
            m_thread = std::thread([this] { watch(); });
        m_wake.notify_all();
    }
    return true;
}

std::pair<xcb_grab_keyboard_cookie_t, xcb_grab_pointer_cookie_t> X11InputGrab::requestGrabs(xcb_connection_t *c, xcb_window_t w)
{
    // Keys go to the grab window whatever has the focus (owner_events off). Pointer events over our own
    // windows (the panel, the click shields) still go to those windows (owner_events on); everything
    // else is reported to the grab window.
    const auto keyboard = xcb_grab_keyboard(c, 0, w, XCB_CURRENT_TIME, XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC);
    const uint16_t pointerEvents = XCB_EVENT_MASK_BUTTON_PRESS | XCB_EVENT_MASK_BUTTON_RELEASE | XCB_EVENT_MASK_POINTER_MOTION;
    const auto pointer = xcb_grab_pointer(c, 1, w, pointerEvents, XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC,
                                          XCB_WINDOW_NONE, XCB_CURSOR_NONE, XCB_CURRENT_TIME);
    return {keyboard, pointer};
}

void X11InputGrab::mapAndAsk(quintptr window)
{
    Connection *connection = Connection::get();
    if (!connection || !window)
        return;
    xcb_connection_t *c = connection->xcb();
    // The server handles one client's requests in order: the grabs take effect as soon as the window is
    // viewable, without the round trip the toolkit's own showing waits for. The answers are not read here;
    // grab() asks again and reads its own.
    xcb_map_window(c, xcb_window_t(window));
    const auto [keyboard, pointer] = requestGrabs(c, xcb_window_t(window));
    xcb_discard_reply(c, keyboard.sequence);
    xcb_discard_reply(c, pointer.sequence);
    xcb_flush(c);
    m_asked = true;
}

void X11InputGrab::disarm()
{
    std::lock_guard lock(m_mutex);
    m_armed = false;
    m_window = XCB_WINDOW_NONE;
}

void X11InputGrab::release()
{
    disarm();
    // Grabs only asked for may be held as well.
    if (!m_held && !m_asked)
        return;
    m_held = false;
    m_asked = false;
    // At exit Qt's connection may be gone already; the server drops our grabs with it.
    if (!qGuiApp)
        return;
    if (Connection *connection = Connection::get()) {
        xcb_ungrab_keyboard(connection->xcb(), XCB_CURRENT_TIME);
        xcb_ungrab_pointer(connection->xcb(), XCB_CURRENT_TIME);
        xcb_flush(connection->xcb());
    }
}

void X11InputGrab::tick()
{
    m_clock.tick();
}

void X11InputGrab::cover(quintptr window)
{
    std::lock_guard lock(m_mutex);
    if (!m_covering.contains(xcb_window_t(window)))
        m_covering.append(xcb_window_t(window));
}

void X11InputGrab::uncover(quintptr window)
{
    std::lock_guard lock(m_mutex);
    m_covering.removeAll(xcb_window_t(window));
}

// The watchdog thread. It touches nothing but its own X connection and the guarded fields.
void X11InputGrab::watch()
{
    const auto limit = std::chrono::duration_cast<std::chrono::nanoseconds>(m_stallLimit).count();
    std::unique_lock lock(m_mutex);
    while (!m_quit) {
        // Asleep while no ring is open; awake eight times per limit while one is.
        if (!m_armed)
            m_wake.wait(lock, [this] { return m_quit || m_armed; });
        else
            m_wake.wait_for(lock, m_stallLimit / 8);
        if (m_quit || !m_armed || m_clock.sinceTick() < limit)
            continue;
        m_armed = false;
        QList<xcb_window_t> windows = m_covering;
        windows.prepend(m_window);
        const std::uint64_t generation = m_generation;
        lock.unlock();
        for (xcb_window_t w : windows)
            xcb_unmap_window(m_own, w);
        xcb_flush(m_own);
        // Posted as an event, so it runs once the main thread takes events again.
        QMetaObject::invokeMethod(&m_mainThread, [this, generation] { stalled(generation); }, Qt::QueuedConnection);
        lock.lock();
    }
}

void X11InputGrab::stalled(std::uint64_t generation)
{
    {
        // A ring opened again since the watchdog acted holds a new grab that must stay.
        std::lock_guard lock(m_mutex);
        if (generation != m_generation || m_armed)
            return;
    }
    qCWarning(lcX11) << "the main thread stalled for" << m_stallLimit.count()
                     << "ms while holding the keyboard and pointer; its windows were taken off the screen";
    // The server has already ended the grab with its window; release() makes our state agree.
    release();
    if (onStall)
        onStall();
}

} // namespace platform::x11
