#include "triggers/recorderkeyfilter.h"

#include "platform/keycodes.h"
#include "platform/keymap.h"
#include "platform/registry.h"
#include "triggers/shortcutrecorder.h"

#include <QCoreApplication>
#include <QKeyEvent>

using platform::Modifier;
using platform::ModifierFlags;

namespace {

ModifierFlags flagsOf(Qt::KeyboardModifiers modifiers)
{
    ModifierFlags flags;
    if (modifiers & Qt::ShiftModifier)
        flags |= Modifier::shift;
    if (modifiers & Qt::ControlModifier)
        flags |= Modifier::control;
    if (modifiers & Qt::AltModifier)
        flags |= Modifier::option;
    // Qt calls the Super key Meta on X11.
    if (modifiers & Qt::MetaModifier)
        flags |= Modifier::command;
    return flags;
}

// For a modifier key, the modifier it drives (empty for the lock keys and AltGr); none for other keys.
std::optional<ModifierFlags> modifierKey(int key)
{
    switch (key) {
    case Qt::Key_Shift:
        return ModifierFlags(Modifier::shift);
    case Qt::Key_Control:
        return ModifierFlags(Modifier::control);
    case Qt::Key_Alt:
        return ModifierFlags(Modifier::option);
    case Qt::Key_Meta:
    case Qt::Key_Super_L:
    case Qt::Key_Super_R:
        return ModifierFlags(Modifier::command);
    case Qt::Key_AltGr:
    case Qt::Key_CapsLock:
    case Qt::Key_NumLock:
    case Qt::Key_ScrollLock:
    case Qt::Key_Hyper_L:
    case Qt::Key_Hyper_R:
        return ModifierFlags();
    default:
        return std::nullopt;
    }
}

// The key of a press: on X11 the event carries the display's keycode, which the keyboard map turns into a
// virtual key code and the text the key types on its own. An event made by a program may lack it; then its
// Qt key stands in, as Esc or as the character it names.
KeyPress keyPress(const QKeyEvent &event, ModifierFlags held)
{
    KeyPress press;
    press.keyCode = Shortcut::noKey;
    press.modifiers = held;
    const quint32 keycode = event.nativeScanCode();
    if (keycode > 0 && keycode < 256) {
        const platform::KeyboardMap map = platform::service<platform::KeyMap>().current();
        press.keyCode = map.virtualKeyCode(quint8(keycode)).value_or(Shortcut::noKey);
        press.charactersIgnoringModifiers = map.charactersIgnoringModifiers(quint8(keycode));
        return press;
    }
    if (event.key() == Qt::Key_Escape) {
        press.keyCode = ShortcutRecorder::escapeKeyCode;
    } else if (event.key() >= 0x20 && event.key() <= 0xff) {
        const QChar character = QChar(event.key()).toLower();
        press.keyCode = platform::keycodes::virtualKeyCodeOfCharacter(character).value_or(Shortcut::noKey);
        press.charactersIgnoringModifiers = character;
    }
    return press;
}

} // namespace

RecorderKeyFilter::RecorderKeyFilter(ShortcutRecorder &recorder) : m_recorder(recorder)
{
    if (QCoreApplication *app = QCoreApplication::instance())
        app->installEventFilter(this);
}

RecorderKeyFilter::~RecorderKeyFilter()
{
    if (QCoreApplication *app = QCoreApplication::instance())
        app->removeEventFilter(this);
}

bool RecorderKeyFilter::eventFilter(QObject *, QEvent *event)
{
    switch (event->type()) {
    case QEvent::ShortcutOverride:
        // Taken, so that no menu or button shortcut fires and the press arrives as a key press.
        if (modifierKey(static_cast<QKeyEvent *>(event)->key()))
            return false;
        event->accept();
        return true;
    case QEvent::KeyPress:
    case QEvent::KeyRelease: {
        auto *key = static_cast<QKeyEvent *>(event);
        const bool press = event->type() == QEvent::KeyPress;
        const ModifierFlags held = flagsOf(key->modifiers());
        if (const auto modifier = modifierKey(key->key())) {
            // Whether the event's own modifiers include its key differs between platforms; say it plainly.
            m_recorder.modifiersChanged(press ? held | *modifier : held & ~*modifier);
            return false;
        }
        if (!press)
            return false;
        m_recorder.keyDown(keyPress(*key, held));
        return true;
    }
    default:
        return false;
    }
}
