#pragma once

#include "platform/inputtap.h"

#include <QSocketNotifier>

#include <bitset>
#include <memory>

#include <xcb/xcb.h>

namespace platform::x11 {

// Raw key and button events of every master device (XInput 2.1 raw events on the root window), on a
// connection of the tap's own: the server keeps raw events from the client that holds a grab, and Qt's
// connection holds one whenever the ring is open, which is exactly when a modifier release must not be
// missed. The connection is read on the main thread through a socket notifier.
class X11InputTap final : public InputTap {
public:
    // A tap, or null when the display cannot be reached or offers no raw events.
    static std::unique_ptr<X11InputTap> open();
    ~X11InputTap() override;

    bool keyboardHeldElsewhere() override;

private:
    explicit X11InputTap(xcb_connection_t *connection, quint8 xinputOpcode);
    void readEvents();
    void handle(const xcb_generic_event_t *event);

    xcb_connection_t *m_c = nullptr;
    quint8 m_xinputOpcode = 0;
    std::unique_ptr<QSocketNotifier> m_notifier;
    // Keys down now, so that a repeated press (or a press seen twice) counts once.
    std::bitset<256> m_down;
    // A third connection for asking whether the keyboard is held: a probe grab made from the tap's own
    // connection would keep raw events from the tap for its duration.
    xcb_connection_t *m_probe = nullptr;
};

} // namespace platform::x11
