#pragma once

#include "platform/filedrag.h"

#include <QByteArray>

#include <memory>
#include <vector>

#include <xcb/xcb.h>

class QObject;
class QSocketNotifier;

namespace platform::x11 {

// The URLs of an XDND drag: the XdndSelection is converted to "text/uri-list" on a connection of our own,
// so Qt's connection and its event reader are left alone. Each conversion is received by a window made for
// it alone, so an answer that comes late, after its request gave up, can never pass for the answer to a
// later one. A request for a drag over one of our windows is made from a child of that window: drag sources
// (Qt's among them) answer only the window their drag is over, and so does a request for a drag over another
// program's window, made from a child of that window. draggedFiles() waits for the answer at most
// answerLimitMs; requestDragged() does not wait at all: the answer is read when the connection has something
// to read, or given up after asyncLimitMs.
class X11FileDrag final : public FileDrag {
public:
    // Waited only while a drag is under way (the left button down, a live owner): a ring opened then shows
    // the drop actions from its first frame when the owner answers within it, which a busy machine's
    // owner does in a few hundred milliseconds.
    static constexpr int answerLimitMs = 500;
    static constexpr int asyncLimitMs = 1000;
    // The longest answer read, in bytes: a list longer than that (well past 100,000 paths) is refused whole
    // rather than cut at some path.
    static constexpr quint32 longestAnswer = 16u << 20;

    X11FileDrag();
    ~X11FileDrag() override;
    X11FileDrag(const X11FileDrag &) = delete;
    X11FileDrag &operator=(const X11FileDrag &) = delete;

    QList<QUrl> draggedFiles() override;
    void requestDragged(quintptr over, Answer done) override;
    // Read from the drag owner's XdndTypeList, which XDND sources set on their window.
    QStringList draggedTypes() override;

    // The URLs of a "text/uri-list" text (RFC 2483): one URI a line, lines ending in CR LF or LF, "#" lines
    // are comments. A line holding any other control character is dropped, as is a file URL that names no
    // absolute path or another machine.
    static QList<QUrl> uriListURLs(const QByteArray &uriList);
    // The file URLs among them.
    static QList<QUrl> fileURLs(const QByteArray &uriList);

private:
    using Received = std::function<void(std::optional<QByteArray> answer)>;
    struct Request {
        xcb_window_t window = XCB_WINDOW_NONE;
        Received received;
    };

    bool open();
    // The drag's owner when it has one that still exists.
    bool hasLiveOwner();
    // The window taking drops under the pointer, from `child` of the root window under it down; the root
    // window when there is none.
    xcb_window_t dropTargetUnder(xcb_window_t child);
    // Asks the owner for the list, into a new window under `parent`; `received` gets the answer (or none)
    // exactly once.
    xcb_window_t convert(xcb_window_t parent, Received received);
    // Handles every event waiting on our connection.
    void readEvents();
    std::optional<QByteArray> answerOf(const xcb_selection_notify_event_t &notify);
    void finish(xcb_window_t window, std::optional<QByteArray> answer);

    xcb_connection_t *m_c = nullptr;
    xcb_window_t m_root = XCB_WINDOW_NONE;
    xcb_atom_t m_selection = XCB_ATOM_NONE;
    xcb_atom_t m_uriList = XCB_ATOM_NONE;
    xcb_atom_t m_typeList = XCB_ATOM_NONE;
    xcb_atom_t m_aware = XCB_ATOM_NONE;
    xcb_atom_t m_property = XCB_ATOM_NONE;
    xcb_atom_t m_incr = XCB_ATOM_NONE;
    std::vector<Request> m_requests;
    std::unique_ptr<QObject> m_context; // owns the notifier and the time limits of waiting requests
    QSocketNotifier *m_notifier = nullptr;
};

} // namespace platform::x11
