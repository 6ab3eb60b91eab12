#include "platform/x11/x11inputgrab.h"

#include "platform/x11/logging.h"
#include "platform/x11/x11connection.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>

#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstring>

namespace platform::x11 {

namespace {

bool isViewable(xcb_connection_t *c, xcb_window_t window)
{
    Reply<xcb_get_window_attributes_reply_t> attributes(
        xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, window), nullptr));
    return attributes && attributes->map_state == XCB_MAP_STATE_VIEWABLE;
}

// The first line of a file of ours in /proc, into `text`, with plain system calls (the watchdog asks).
bool readProc(const char *path, char *text, size_t size)
{
    const int fd = ::open(path, O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const ssize_t n = ::read(fd, text, size - 1);
    ::close(fd);
    if (n <= 0)
        return false;
    text[n] = '\0';
    if (char *end = std::strchr(text, '\n'))
        *end = '\0';
    return true;
}

// What thread `tid` of this process is doing, for the stall's log line: its scheduler state (R running or
// ready, S sleeping, D waiting on a device) and the system call it is in ("running" when none).
void describeThread(qint64 tid, char *out, size_t size)
{
    char path[64], stat[512], call[128];
    std::snprintf(path, sizeof path, "/proc/self/task/%lld/stat", static_cast<long long>(tid));
    const char *state = "?";
    char letter[2] = {};
    if (readProc(path, stat, sizeof stat)) {
        // "pid (name) S ...": the name may hold anything, so the state follows its last parenthesis.
        if (const char *close = std::strrchr(stat, ')'); close && close[1] == ' ' && close[2]) {
            letter[0] = close[2];
            state = letter;
        }
    }
    std::snprintf(path, sizeof path, "/proc/self/task/%lld/syscall", static_cast<long long>(tid));
    // The system call's number (or "running"), cut short: its arguments are of no use here.
    char inCall[16] = "?";
    if (readProc(path, call, sizeof call)) {
        if (char *space = std::strchr(call, ' '))
            *space = '\0';
        std::snprintf(inCall, sizeof inCall, "%.15s", call);
    }
    std::snprintf(out, size, "state %s, system call %s", state, inCall);
}

} // namespace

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
        const quint8 status = !keyboardHeld ? (keyboard ? keyboard->status : 0) : (pointer ? pointer->status : 0);
        if (status == XCB_GRAB_STATUS_NOT_VIEWABLE)
            qCWarning(lcX11) << "keyboard and pointer not grabbed: the ring's window is not on the screen";
        else
            qCWarning(lcX11) << "keyboard and pointer not grabbed; another program holds"
                             << (keyboardHeld ? "the pointer" : "the keyboard") << "(status" << status << ")";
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
        if (!m_helpersCounted) {
            m_helpersCounted = true;
            countDisplayHelpers(c);
        }
        {
            std::lock_guard lock(m_mutex);
            m_window = w;
            m_mainTid = StallClock::thisThread();
            m_armed = true;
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

void X11InputGrab::takeOff(quintptr window)
{
    Connection *connection = Connection::get();
    if (!connection || !window)
        return;
    // On Qt's connection, so that a later map of ours is ordered after it; Qt learns of it from the unmap
    // event and hides the window itself later.
    xcb_unmap_window(connection->xcb(), xcb_window_t(window));
    xcb_flush(connection->xcb());
}

void X11InputGrab::countDisplayHelpers(xcb_connection_t *c)
{
    // The server at the other end of a local socket: its run-queue delays are readable in /proc.
    ucred peer{};
    socklen_t length = sizeof peer;
    if (::getsockopt(xcb_get_file_descriptor(c), SOL_SOCKET, SO_PEERCRED, &peer, &length) == 0 && peer.pid > 0)
        m_clock.waitsOn(peer.pid, peer.pid);
    else
        qCDebug(lcX11) << "the X server is not a process of this machine; its delays count as the main thread's";
    // A reply reaches a thread waiting for it through whichever thread reads the socket, mostly Qt's reader.
    const QDir tasks(QStringLiteral("/proc/self/task"));
    for (const QString &task : tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile comm(tasks.filePath(task + QStringLiteral("/comm")));
        if (comm.open(QIODevice::ReadOnly) && comm.readAll().trimmed() == "QXcbEventQueue") {
            m_clock.waitsOn(0, task.toLongLong());
            return;
        }
    }
    qCDebug(lcX11) << "no X event reader thread found; its delays count as the main thread's";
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

void X11InputGrab::waitsOn(qint64 thread)
{
    if (!m_clock.waitsOn(0, thread))
        qCWarning(lcX11) << "the stall guard counts no more threads; thread" << thread << "is not among them";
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
        const xcb_window_t grabWindow = m_window;
        describeThread(m_mainTid, m_stalledIn, sizeof m_stalledIn);
        lock.unlock();
        for (xcb_window_t w : windows)
            xcb_unmap_window(m_own, w);
        // Waited for, so that by the time the main thread hears of it the server has taken the windows off: a
        // window it then finds on the screen was put back since.
        Reply<xcb_get_input_focus_reply_t> done(xcb_get_input_focus_reply(m_own, xcb_get_input_focus(m_own), nullptr));
        // Posted as an event, so it runs once the main thread takes events again.
        QMetaObject::invokeMethod(&m_mainThread, [this, grabWindow] { stalled(grabWindow); }, Qt::QueuedConnection);
        lock.lock();
    }
}

void X11InputGrab::stalled(xcb_window_t window)
{
    // A ring opened again since the watchdog acted has put its window back and holds the devices anew.
    Connection *connection = Connection::get();
    if (connection && isViewable(connection->xcb(), window))
        return;
    char doing[sizeof m_stalledIn];
    {
        std::lock_guard lock(m_mutex);
        std::memcpy(doing, m_stalledIn, sizeof doing);
    }
    qCWarning(lcX11) << "the main thread stalled for" << m_stallLimit.count()
                     << "ms of its own time while holding the keyboard and pointer (" << doing
                     << "); its windows were taken off the screen";
    // The server has already ended the grab with its window; release() makes our state agree.
    release();
    if (onStall)
        onStall();
}

} // namespace platform::x11
