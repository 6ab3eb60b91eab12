#pragma once

#include "platform/inputtap.h"

#include <QList>
#include <QSet>

namespace platform {

// Input taps and button grabs in memory: a test sends keys and buttons through every live tap and grab.
class FakeInputTaps final : public InputTaps {
public:
    class Tap;
    class Grab;

    std::unique_ptr<InputTap> tap() override;
    std::unique_ptr<ButtonGrab> grabButton(int button) override;

    // Sends a key (the display's keycode) or a button to every live tap.
    void key(quint8 keycode, bool pressed, quint32 time = 0);
    void button(int button, bool pressed, quint32 time = 0);
    // Presses or releases a held button (the system's number); false when nobody holds it.
    bool pressHeld(int button, quint32 time = 0);
    bool releaseHeld(int button, quint32 time = 0);

    int liveTaps() const { return int(m_taps.size()); }
    bool isHeld(int button) const;

    // False: no tap can be made (no display).
    bool tapsAvailable = true;
    // What every tap answers to keyboardHeldElsewhere().
    bool keyboardHeldElsewhere = false;
    // Buttons (the system's numbers) that other programs hold.
    QSet<int> buttonsTakenElsewhere;

private:
    QList<Tap *> m_taps;
    QList<Grab *> m_grabs;
};

class FakeInputTaps::Tap final : public InputTap {
public:
    explicit Tap(FakeInputTaps &owner) : m_owner(owner) {}
    ~Tap() override { m_owner.m_taps.removeAll(this); }
    bool keyboardHeldElsewhere() override { return m_owner.keyboardHeldElsewhere; }

private:
    FakeInputTaps &m_owner;
};

class FakeInputTaps::Grab final : public ButtonGrab {
public:
    Grab(FakeInputTaps &owner, int number) : m_owner(owner), button(number) {}
    ~Grab() override { m_owner.m_grabs.removeAll(this); }

    FakeInputTaps &m_owner;
    const int button;
};

} // namespace platform
