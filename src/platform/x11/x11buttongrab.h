#pragma once

#include "platform/inputtap.h"

#include <QAbstractNativeEventFilter>

#include <memory>

#include <xcb/xcb.h>

namespace platform::x11 {

// One mouse button as a passive grab on the root window for any modifiers, on Qt's connection: a press
// anywhere starts a grab that sends that press and its release to us alone. When the ring takes the
// pointer while the button is down, the release arrives at one of our own windows instead; a native event
// filter picks the button's events up wherever they arrive and keeps them from Qt.
class X11ButtonGrab final : public ButtonGrab, private QAbstractNativeEventFilter {
public:
    // The grab of the display's button `button`; null without a display or when another client holds it.
    static std::unique_ptr<X11ButtonGrab> grab(int button);
    ~X11ButtonGrab() override;

    int button() const { return m_button; }

private:
    explicit X11ButtonGrab(int button);
    bool nativeEventFilter(const QByteArray &type, void *message, qintptr *) override;
    void report(bool pressed, xcb_timestamp_t time);

    const int m_button;
    quint8 m_xinputOpcode = 0;
};

} // namespace platform::x11
