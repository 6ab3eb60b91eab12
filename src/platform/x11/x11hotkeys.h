#pragma once

#include "platform/hotkeys.h"
#include "platform/keymap.h"

#include <QList>

#include <memory>

namespace platform::x11 {

// Hot keys as passive key grabs on the root window, on Qt's connection: one checked grab per lock-key
// variant (none, Caps Lock, Num Lock, both), so a key another client holds is reported as taken instead of
// being missed. The presses and releases come to us as core key events, which a native event filter hands
// to the grab and keeps from Qt, also when they arrive at one of our own windows because this process holds
// the keyboard (the open ring).
class X11HotKeys final : public HotKeys {
public:
    explicit X11HotKeys(KeyMap &keys);
    ~X11HotKeys() override;

    HotKeyResult grab(int virtualKeyCode, quint32 storedModifiers) override;

private:
    class Grab;
    class EventFilter;
    friend class Grab;

    void enableDetectableRepeat();
    // While the grab's key is down, looks every releaseWatchMs whether it still is, and releases the grab
    // when not (the release went to another program).
    void watchRelease(Grab &grab);
    static constexpr int releaseWatchMs = 50;
    // Whether the key is up on the display now.
    static bool isUp(quint8 keycode);
    // The watch's marker came back: every key event sent before it has been dispatched.
    void confirmRelease(quint8 keycode);
    // Routes a key event to the grab it belongs to; true when one took it.
    bool dispatch(bool press, quint8 keycode, quint16 state, quint32 window, quint32 time);

    KeyMap &m_keys;
    QList<Grab *> m_grabs;
    std::unique_ptr<EventFilter> m_filter;
    bool m_detectableRepeat = false;
    quint32 m_marker = 0; // a window of ours, unmapped, that the watch's markers are sent to
};

} // namespace platform::x11
