#pragma once

#include "platform/filedrag.h"

#include <xcb/xcb.h>

namespace platform::x11 {

// The files of an XDND drag: while the left button is down and the XdndSelection has a live owner, the
// selection is converted to "text/uri-list" on a connection of our own, waiting at most 150 ms for the
// owner's answer. Qt's connection is left alone: its events belong to Qt's event reader.
class X11FileDrag final : public FileDrag {
public:
    static constexpr int answerLimitMs = 150;

    X11FileDrag() = default;
    ~X11FileDrag() override;
    X11FileDrag(const X11FileDrag &) = delete;
    X11FileDrag &operator=(const X11FileDrag &) = delete;

    QList<QUrl> draggedFiles() override;

    // The file URLs of a "text/uri-list" text: one URI a line, "#" lines are comments, CR LF line ends.
    static QList<QUrl> fileURLs(const QByteArray &uriList);

private:
    bool open();
    // Waits for the SelectionNotify that answers our conversion; false when none came in time.
    bool awaitAnswer(xcb_atom_t *property);

    xcb_connection_t *m_c = nullptr;
    xcb_window_t m_root = XCB_WINDOW_NONE;
    xcb_window_t m_window = XCB_WINDOW_NONE;
    xcb_atom_t m_selection = XCB_ATOM_NONE;
    xcb_atom_t m_uriList = XCB_ATOM_NONE;
    xcb_atom_t m_property = XCB_ATOM_NONE;
};

} // namespace platform::x11
