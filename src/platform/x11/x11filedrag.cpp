/*
 * Reads what another program is dragging by asking the owner of the XDND selection for its URI
 * list, over an X connection separate from Qt's. Each request gets a small window of its own, and
 * that window's id ties together the entry in m_requests, the owner's answer and the time limit.
 * readEvents() takes answers off the queue, answerOf() checks them and finish() hands them to the
 * callback. draggedFiles() runs this loop itself and blocks, while requestDragged() leaves it to a
 * socket notifier and timers. Both need open() to have succeeded first.
 */
#include "platform/x11/x11filedrag.h"

#include "platform/x11/logging.h"
#include "platform/x11/x11connection.h"

#include <QElapsedTimer>
#include <QObject>
#include <QSocketNotifier>
#include <QSysInfo>
#include <QTimer>

#include <algorithm>
#include <cstring>

#include <poll.h>

namespace platform::x11 {

namespace {

xcb_atom_t intern(xcb_connection_t *c, const char *name)
{
    Reply<xcb_intern_atom_reply_t> reply(
        xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, uint16_t(strlen(name)), name), nullptr));
    return reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
}

bool hasControlCharacter(const QByteArray &line)
{
    // The cast matters where char is signed: the UTF-8 byte 0xC3 would be -61 there and pass for a
    // control character.
    return std::any_of(line.cbegin(), line.cend(), [](char c) { return uchar(c) < 0x20 || uchar(c) == 0x7f; });
}

// A file URL names a file here: no host, "localhost" or this machine's name, and an absolute path.
bool namesLocalFile(const QUrl &url)
{
    const QString host = url.host();
    if (!host.isEmpty() && host.compare(QLatin1String("localhost"), Qt::CaseInsensitive) != 0
        && host.compare(QSysInfo::machineHostName(), Qt::CaseInsensitive) != 0)
        return false;
    const QString path = url.path();
    return path.startsWith(QLatin1Char('/'));
}

} // namespace

X11FileDrag::X11FileDrag() : m_context(std::make_unique<QObject>()) {}

// Destroying the context also cancels the timers, whose lambdas capture this object. Requests
// still waiting are dropped without a call to their callbacks.
X11FileDrag::~X11FileDrag()
{
    m_context.reset(); // the notifier first: it watches the connection's socket
    if (m_c)
        xcb_disconnect(m_c);
}

bool X11FileDrag::open()
{
    // A connection that has failed is kept, and later calls return false without connecting again.
    if (m_c)
        return !xcb_connection_has_error(m_c);
    // With a private connection, readEvents() can discard events it does not want without taking
    // any from Qt.
    xcb_connection_t *c = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(c)) {
        // xcb_connect returns an object even on failure, and that object must be released too.
        xcb_disconnect(c);
        qCWarning(lcX11) << "no display to read a drag's files from";
        return false;
    }
    m_c = c;
    m_root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
    m_selection = intern(c, "XdndSelection");
    m_uriList = intern(c, "text/uri-list");
    m_typeList = intern(c, "XdndTypeList");
    m_aware = intern(c, "XdndAware");
    m_property = intern(c, "ONDREL_DRAGGED_FILES");
    m_incr = intern(c, "INCR");
    return true;
}

QList<QUrl> X11FileDrag::uriListURLs(const QByteArray &uriList)
{
    QList<QUrl> urls;
    for (QByteArray line : uriList.split('\n')) {
        if (line.endsWith('\r'))
            line.chop(1);
        if (hasControlCharacter(line)) {
            qCWarning(lcX11) << "drag: a line of the URI list holds a control character; left out";
            continue;
        }
        line = line.trimmed();
        if (line.isEmpty() || line.startsWith('#'))
            continue;
        const QUrl url = QUrl::fromEncoded(line, QUrl::StrictMode);
        // URLs that are not files, such as https ones, pass through here; fileURLs() filters them
        // out.
        if (!url.isValid() || url.isRelative())
            continue;
        if (url.isLocalFile() && !namesLocalFile(url)) {
            qCWarning(lcX11) << "drag: a file URL that names no file here; left out";
            continue;
        }
        // "file://localhost/a" and "file://<this machine>/a" are the file /a.
        urls.append(url.isLocalFile() && !url.host().isEmpty() ? QUrl::fromLocalFile(url.path()) : url);
    }
    return urls;
}

QList<QUrl> X11FileDrag::fileURLs(const QByteArray &uriList)
{
    QList<QUrl> files = uriListURLs(uriList);
    files.removeIf([](const QUrl &url) { return !url.isLocalFile(); });
    return files;
}

bool X11FileDrag::hasLiveOwner()
{
    Reply<xcb_get_selection_owner_reply_t> owner(
        xcb_get_selection_owner_reply(m_c, xcb_get_selection_owner(m_c, m_selection), nullptr));
    if (!owner || owner->owner == XCB_WINDOW_NONE)
        return false;
    // A selection left behind by a client that has gone names a window that no longer exists.
    Reply<xcb_get_window_attributes_reply_t> alive(
        xcb_get_window_attributes_reply(m_c, xcb_get_window_attributes(m_c, owner->owner), nullptr));
    return bool(alive);
}

xcb_window_t X11FileDrag::convert(xcb_window_t parent, Received received)
{
    // An unmapped input-only window of this request's own, to receive the converted selection.
    const xcb_window_t window = xcb_generate_id(m_c);
    xcb_create_window(m_c, XCB_COPY_FROM_PARENT, window, parent, 0, 0, 1, 1, 0, XCB_WINDOW_CLASS_INPUT_ONLY,
                      XCB_COPY_FROM_PARENT, 0, nullptr);
    // The answer is written to m_property on this request's window, so parallel requests can share
    // the property name. These requests are unchecked: if the parent has vanished, no answer comes
    // and the caller's time limit ends the request.
    xcb_convert_selection(m_c, window, m_selection, m_uriList, m_property, XCB_CURRENT_TIME);
    xcb_flush(m_c);
    m_requests.push_back({window, std::move(received)});
    return window;
}

// Empty bytes mean that the owner refused; none means that an answer came but could not be read or
// accepted.
std::optional<QByteArray> X11FileDrag::answerOf(const xcb_selection_notify_event_t &notify)
{
    if (notify.property == XCB_ATOM_NONE || notify.selection != m_selection || notify.target != m_uriList)
        return QByteArray(); // refused: nothing dragged that we can read
    // The length is given in 32-bit units, hence the division by 4. The server deletes the
    // property only if this read reaches its end.
    Reply<xcb_get_property_reply_t> value(xcb_get_property_reply(
        m_c, xcb_get_property(m_c, 1, notify.requestor, notify.property, XCB_GET_PROPERTY_TYPE_ANY, 0, longestAnswer / 4),
        nullptr));
    if (!value)
        return std::nullopt;
    // Tested before the format, because an INCR property has format 32 and would otherwise be
    // reported as an answer of the wrong kind.
    if (value->type == m_incr) {
        qCWarning(lcX11) << "drag: the owner sends its files in pieces (INCR), which is not read";
        return std::nullopt;
    }
    if (value->format != 8 || value->bytes_after > 0) {
        qCWarning(lcX11) << "drag: the owner's answer is not a list of at most" << longestAnswer << "bytes; refused";
        return std::nullopt;
    }
    const int length = xcb_get_property_value_length(value.get());
    return QByteArray(static_cast<const char *>(xcb_get_property_value(value.get())), std::max(length, 0));
}

void X11FileDrag::finish(xcb_window_t window, std::optional<QByteArray> answer)
{
    const auto it = std::find_if(m_requests.begin(), m_requests.end(), [&](const Request &r) { return r.window == window; });
    if (it == m_requests.end())
        return;
    // The callback is moved out and the entry erased before the call, since the callback may start
    // a request that changes m_requests. It also ensures a single call: a second finish() for the
    // same window finds nothing.
    Received received = std::move(it->received);
    m_requests.erase(it);
    xcb_destroy_window(m_c, window);
    xcb_flush(m_c);
    received(std::move(answer));
}

void X11FileDrag::readEvents()
{
    while (xcb_generic_event_t *event = xcb_poll_for_event(m_c)) {
        // Frees the event on each path through the loop, the early continues included.
        Reply<xcb_generic_event_t> owner(event);
        if ((event->response_type & 0x7f) != XCB_SELECTION_NOTIFY)
            continue; // errors of our unchecked requests, and nothing else, arrive here
        const auto notify = *reinterpret_cast<const xcb_selection_notify_event_t *>(event);
        // Checked before answerOf(), because finish() has destroyed the window of a request that
        // ended and its property can no longer be read.
        const bool waiting = std::any_of(m_requests.cbegin(), m_requests.cend(),
                                         [&](const Request &r) { return r.window == notify.requestor; });
        if (!waiting)
            continue; // the late answer of a request that gave up
        finish(notify.requestor, answerOf(notify));
    }
}

xcb_window_t X11FileDrag::dropTargetUnder(xcb_window_t child)
{
    // The target is the outermost window under the pointer that takes drops (XdndAware), as a source finds
    // it: a window manager's frame does not, the client window inside it does.
    for (int depth = 0; child != XCB_WINDOW_NONE && depth < 16; ++depth) {
        Reply<xcb_get_property_reply_t> aware(
            xcb_get_property_reply(m_c, xcb_get_property(m_c, 0, child, m_aware, XCB_ATOM_ATOM, 0, 1), nullptr));
        if (aware && aware->type == XCB_ATOM_ATOM && aware->format == 32 && xcb_get_property_value_length(aware.get()) >= 4)
            return child;
        // Steps down to the child that holds the pointer. If the window has vanished or has no
        // such child, the walk ends and the root is returned.
        Reply<xcb_query_pointer_reply_t> under(xcb_query_pointer_reply(m_c, xcb_query_pointer(m_c, child), nullptr));
        child = under ? under->child : xcb_window_t(XCB_WINDOW_NONE);
    }
    return m_root;
}

QList<QUrl> X11FileDrag::draggedFiles()
{
    if (!open())
        return {};
    Reply<xcb_query_pointer_reply_t> pointer(xcb_query_pointer_reply(m_c, xcb_query_pointer(m_c, m_root), nullptr));
    // The selection can still have an owner when no drag is going on, so the left button must be
    // held as well.
    if (!pointer || !(pointer->mask & XCB_BUTTON_MASK_1) || !hasLiveOwner())
        return {};
    bool answered = false;
    std::optional<QByteArray> answer;
    // Asked from the window the drag is over now (none of ours yet: the ring is not up), which is the only
    // one some sources answer.
    const xcb_window_t window = convert(dropTargetUnder(pointer->child), [&](std::optional<QByteArray> a) {
        answered = true;
        answer = std::move(a);
    });
    QElapsedTimer waited;
    waited.start();
    for (;;) {
        // Read before polling: a reply awaited earlier may have pulled the answer into xcb's
        // queue, where poll() on the socket would not notice it. This can also complete requests
        // begun by requestDragged().
        readEvents();
        if (answered)
            break;
        // Recomputed on each pass, as poll() may return early for an unrelated event or a signal.
        const qint64 left = answerLimitMs - waited.elapsed();
        if (left <= 0 || xcb_connection_has_error(m_c)) {
            qCWarning(lcX11) << "the drag's owner did not answer with its files in time";
            // The callback refers to local variables of this function, so the request must be
            // removed before returning. A late answer then finds no entry.
            finish(window, std::nullopt);
            break;
        }
        pollfd fd{xcb_get_file_descriptor(m_c), POLLIN, 0};
        ::poll(&fd, 1, int(left));
    }
    return answer ? fileURLs(*answer) : QList<QUrl>();
}

void X11FileDrag::requestDragged(quintptr over, Answer done)
{
    if (!open() || !hasLiveOwner()) {
        // Deferred to the event loop, so the callback does not run before this function returns,
        // whether or not there is a drag.
        QTimer::singleShot(0, m_context.get(), [done = std::move(done)] { done(std::nullopt); });
        return;
    }
    if (!m_notifier) {
        m_notifier = new QSocketNotifier(xcb_get_file_descriptor(m_c), QSocketNotifier::Read, m_context.get());
        QObject::connect(m_notifier, &QSocketNotifier::activated, m_context.get(), [this] { readEvents(); });
    }
    const xcb_window_t parent = over ? xcb_window_t(over) : m_root;
    const xcb_window_t window = convert(parent, [done = std::move(done)](std::optional<QByteArray> answer) {
        // None tells the caller that no usable answer came; an empty list means that the owner
        // refused or named nothing usable.
        done(answer ? std::optional(uriListURLs(*answer)) : std::nullopt);
    });
    QTimer::singleShot(asyncLimitMs, m_context.get(), [this, window] {
        // The timer is not cancelled when an answer arrives, so it first looks whether its request
        // is still open; otherwise it would log a false warning.
        if (std::none_of(m_requests.cbegin(), m_requests.cend(), [&](const Request &r) { return r.window == window; }))
            return;
        qCWarning(lcX11) << "the drag's owner did not answer with its files in time";
        finish(window, std::nullopt);
    });
    // Replies read above may have brought events into the connection's queue, which the notifier never sees.
    QTimer::singleShot(0, m_context.get(), [this] { readEvents(); });
}

// Reads only the type list on the owner's window and requests no data. An owner that has not set
// the list also gives an empty result, so that does not prove that nothing is dragged.
QStringList X11FileDrag::draggedTypes()
{
    if (!open())
        return {};
    Reply<xcb_query_pointer_reply_t> pointer(xcb_query_pointer_reply(m_c, xcb_query_pointer(m_c, m_root), nullptr));
    if (!pointer || !(pointer->mask & XCB_BUTTON_MASK_1) || !hasLiveOwner())
        return {};
    // hasLiveOwner() does not return the window, and the owner may have changed since, so it is
    // asked for again.
    Reply<xcb_get_selection_owner_reply_t> owner(
        xcb_get_selection_owner_reply(m_c, xcb_get_selection_owner(m_c, m_selection), nullptr));
    if (!owner || owner->owner == XCB_WINDOW_NONE)
        return {};
    // Atoms of 32 bits; a list longer than 1024 types is cut there.
    Reply<xcb_get_property_reply_t> list(xcb_get_property_reply(
        m_c, xcb_get_property(m_c, 0, owner->owner, m_typeList, XCB_ATOM_ATOM, 0, 1024), nullptr));
    if (!list || list->format != 32 || list->type != XCB_ATOM_ATOM)
        return {};
    const auto *atoms = static_cast<const xcb_atom_t *>(xcb_get_property_value(list.get()));
    const int count = xcb_get_property_value_length(list.get()) / int(sizeof(xcb_atom_t));
    std::vector<xcb_get_atom_name_cookie_t> cookies;
    cookies.reserve(size_t(count));
    // All names are requested before the first reply is read, which saves a round trip for each
    // type.
    for (int i = 0; i < count; ++i)
        cookies.push_back(xcb_get_atom_name(m_c, atoms[i]));
    QStringList types;
    for (const xcb_get_atom_name_cookie_t &cookie : cookies) {
        Reply<xcb_get_atom_name_reply_t> name(xcb_get_atom_name_reply(m_c, cookie, nullptr));
        // An atom the server cannot name is skipped, so the result may be shorter than the
        // property.
        if (name)
            types << QString::fromLatin1(xcb_get_atom_name_name(name.get()), xcb_get_atom_name_name_length(name.get()));
    }
    return types;
}

} // namespace platform::x11
