// Posting pointer events and keys: each posted through the synthetic input and logged with its time.
#include "demo/demoinput.h"

#include "demo/glide.h"
#include "demo/logging.h"
#include "demo/recordingscreen.h"
#include "demo/takelog.h"
#include "platform/modifierflags.h"
#include "triggers/shortcut.h"

namespace demo {

namespace {

// The codes logged for the script's shortcut, whatever keys are really posted.
constexpr int optionKey = 58, spaceKey = 49;


// With isRelease this sorts the event types: whatever is neither a press nor a release is posted
// as a move.
bool isPress(int type)
{
    return type == Glide::leftDown || type == Glide::rightDown || type == Glide::otherDown;
}
bool isRelease(int type)
{
    return type == Glide::leftUp || type == Glide::rightUp || type == Glide::otherUp;
}

} // namespace

DemoInput::DemoInput(platform::SyntheticInput *input, const RecordingScreen &screen, TakeLog &log)
    : m_input(input), m_screen(screen), m_log(log)
{
}

// Only x is shifted, to count from the recorded screen's left edge; y goes in as given.
QJsonObject DemoInput::pointerRecord(geo::Point point, int type) const
{
    return {{QStringLiteral("x"), point.x - m_screen.left()}, {QStringLiteral("y"), point.y}, {QStringLiteral("type"), type}};
}

void DemoInput::post(int type, geo::Point point, int button)
{
    using Button = platform::SyntheticInput::Button;
    // 1 is right, 2 is middle and anything else is left. The button matters only for presses and
    // releases, as a move is posted without it.
    const Button b = button == 1 ? Button::right : button == 2 ? Button::middle : Button::left;
    bool posted;
    if (isPress(type) || isRelease(type))
        posted = m_input->button(b, isPress(type), point);
    else
        posted = m_input->move(point);
    // A failed post is only noted for debugging: the remembered pointer and the take's log advance
    // all the same, so the log follows the script rather than what was delivered.
    if (!posted)
        qCDebug(lcDemo) << "pointer event" << type << "not posted";
    m_pointer = point;
    m_log.log(pointerRecord(point, type));
}

void DemoInput::key(int code, bool down, quint32 flags)
{
    if (!m_input->key(code, down, flags))
        qCDebug(lcDemo) << "key" << code << "not posted";
    // The flags are posted but not logged, so a reader of the log sees modifiers only as key
    // records of their own.
    m_log.log({{QStringLiteral("key"), code}, {QStringLiteral("down"), down}});
}

// Both halves carry the same flags and follow each other without a pause.
void DemoInput::pressKey(int code, quint32 flags)
{
    key(code, true, flags);
    key(code, false, flags);
}

void DemoInput::pressShortcut(bool down)
{
    // The log keeps the script's Option-Space; what is posted is the shortcut the ring listens for, as the
    // window manager may hold Option-Space for itself.
    const Shortcut shortcut = Shortcut::current();
    // Press and release each read the current shortcut, so it must not change between the two
    // calls, or the keys released would differ from those pressed.
    const quint32 flags = quint32(shortcut.modifierFlags());
    // The array's order is the order of pressing; the release loop runs through it backwards.
    const std::pair<platform::Modifier, int> modifierKeys[] = {{platform::Modifier::control, 59}, {platform::Modifier::option, 58},
                                                               {platform::Modifier::shift, 56}, {platform::Modifier::command, 55}};
    QList<std::pair<quint32, int>> held;
    for (const auto &[flag, code] : modifierKeys)
        if (flags & quint32(flag))
            held.append({quint32(flag), code});
    if (down) {
        quint32 sofar = 0;
        for (const auto &[flag, code] : held) {
            // Each modifier is posted with the flags held so far, its own included. For Control
            // and Shift, Control goes down with its flag alone, then Shift with both.
            sofar |= flag;
            m_input->key(code, true, sofar);
        }
        m_log.log({{QStringLiteral("key"), optionKey}, {QStringLiteral("down"), true}});
        // A shortcut made of modifiers alone has no main key to post, but the log still gets its
        // Space record.
        if (!shortcut.isModifierOnly())
            m_input->key(int(shortcut.keyCode), true, flags);
        m_log.log({{QStringLiteral("key"), spaceKey}, {QStringLiteral("down"), true}});
    } else {
        // The main key goes up first, while the modifiers are still held, mirroring the press.
        if (!shortcut.isModifierOnly())
            m_input->key(int(shortcut.keyCode), false, flags);
        m_log.log({{QStringLiteral("key"), spaceKey}, {QStringLiteral("down"), false}});
        quint32 remaining = flags;
        for (qsizetype i = held.size() - 1; i >= 0; --i) {
            // The flag is cleared before its key goes up. For Control and Shift, Shift is released
            // with only Control left in the flags, then Control with none.
            remaining &= ~held[i].first;
            m_input->key(held[i].second, false, remaining);
        }
        m_log.log({{QStringLiteral("key"), optionKey}, {QStringLiteral("down"), false}});
    }
}

} // namespace demo
