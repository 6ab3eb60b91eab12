#pragma once

#include "platform/syntheticinput.h"

#include <QHash>
#include <QList>
#include <QSet>

namespace platform {
class KeyMap;
}

namespace platform::x11 {

// Synthetic input through the XTest extension on Qt's connection. Keys go through the display's keyboard
// map; a character that no key types is put on a spare keycode (one that types nothing), which is given
// back its empty mapping by releaseAll() and at the end.
class X11SyntheticInput final : public SyntheticInput {
public:
    explicit X11SyntheticInput(KeyMap &keys);
    ~X11SyntheticInput() override;

    bool isAvailable() override;
    bool move(geo::Point point) override;
    bool button(Button button, bool down, geo::Point point) override;
    bool key(int virtualKeyCode, bool down, quint32 flags) override;
    bool type(const QString &grapheme) override;
    void releaseAll() override;

private:
    bool fake(quint8 type, quint8 detail, geo::Point point = {});
    bool keyEvent(quint8 keycode, bool down);
    // The keycode that types `keysym`, and whether it needs Shift; a spare keycode remapped for it when no
    // key types it. None when there is no key and no spare one.
    std::optional<std::pair<quint8, bool>> keyFor(quint32 keysym);

    KeyMap &m_keys;
    QSet<quint8> m_heldKeys;          // keycodes this object pressed and has not released
    QSet<int> m_heldButtons;          // X button numbers likewise
    QList<quint8> m_implicit;         // modifier keycodes pressed only for the flags of a key
    QHash<quint32, quint8> m_remapped; // keysym → the spare keycode that types it now
    QList<quint8> m_spares;           // spare keycodes handed out, oldest first
};

} // namespace platform::x11
