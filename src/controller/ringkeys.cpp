/*
 * Decides what a key press means on the open ring, without touching the ring itself. A Qt event
 * first becomes a `RingKey`; `command` maps that to a command, depending on whether a search or a
 * drag is going on, and leaves other keys to the text filter. For arrow keys outside a search,
 * `arrow` works out the move from the selection and the chip order. The results are plain values,
 * and the caller carries them out.
 */
#include "controller/ringkeys.h"

#include "platform/keyboardmap.h"
#include "platform/keycodes.h"

#include <QKeyEvent>

namespace RingKeys {

namespace {

std::optional<int> codeOfQtKey(int key)
{
    switch (key) {
    case Qt::Key_Return: return returnKey;
    case Qt::Key_Enter: return keypadEnter;
    case Qt::Key_Tab:
    // Shift+Tab arrives from Qt as Backtab; both give the same code, and the direction comes from
    // the Shift flag.
    case Qt::Key_Backtab: return tab;
    case Qt::Key_Backspace: return deleteKey;
    case Qt::Key_Escape: return escape;
    case Qt::Key_Left: return left;
    case Qt::Key_Right: return right;
    case Qt::Key_Down: return down;
    case Qt::Key_Up: return up;
    case Qt::Key_Comma: return comma;
    default: return std::nullopt;
    }
}

bool isSearchCharacter(QChar c)
{
    return c.isLetterOrNumber() || c == QLatin1Char(' ') || c == QLatin1Char('-') || c == QLatin1Char('.');
}

Command typed(const RingKey &key, const QString &query)
{
    if (key.command || key.control)
        return {};
    // As typed: the search ignores case, and the ring shows what was typed.
    const QString &characters = key.characters;
    if (characters.isEmpty())
        return {};
    // One unsuitable character rejects the whole text, so a query holds only letters, digits,
    // spaces, hyphens and dots.
    if (!std::all_of(characters.begin(), characters.end(), isSearchCharacter))
        return {};
    // A space cannot start a query, but it counts after a letter: "a" followed by a space gives "a
    // ".
    if (query.isEmpty() && characters == QLatin1String(" "))
        return {};
    return {Command::Kind::type, 0, characters};
}

} // namespace

RingKey fromEvent(const QKeyEvent &event, const platform::KeyboardMap &map)
{
    RingKey key;
    const Qt::KeyboardModifiers modifiers = event.modifiers();
    key.command = modifiers.testFlag(Qt::MetaModifier);
    key.control = modifiers.testFlag(Qt::ControlModifier);
    key.shift = modifiers.testFlag(Qt::ShiftModifier);
    const quint32 scanCode = event.nativeScanCode();
    // The upper bound also keeps the conversion to `quint8` from cutting off bits. A code outside
    // the range, or one the map does not know, falls through to the Qt key and text below.
    if (scanCode >= 8 && scanCode <= 255) {
        if (const std::optional<int> code = map.virtualKeyCode(quint8(scanCode))) {
            key.keyCode = *code;
            // What the key types with Shift as the one modifier that counts (Alt+E still types "e"); Caps
            // Lock shows in the event's own text, which then differs in case only.
            const quint8 keycode = quint8(scanCode);
            key.characters = key.shift ? map.shiftedCharacters(keycode) : map.charactersIgnoringModifiers(keycode);
            const QString text = event.text();
            if (text.size() == key.characters.size() && text.compare(key.characters, Qt::CaseInsensitive) == 0)
                key.characters = text;
            return key;
        }
    }
    // Made by a program: no keycode to look up.
    key.characters = event.text();
    if (const std::optional<int> code = codeOfQtKey(event.key()))
        key.keyCode = *code;
    else if (!key.characters.isEmpty())
        key.keyCode = platform::keycodes::virtualKeyCodeOfCharacter(key.characters.at(0)).value_or(-1);
    // Qt gives these keys control characters as text, a carriage return for Return for example.
    // Clearing it leaves them to be recognised by their code alone.
    if (key.keyCode == returnKey || key.keyCode == keypadEnter || key.keyCode == tab || key.keyCode == deleteKey
        || key.keyCode == escape)
        key.characters.clear();
    return key;
}

Command command(const RingKey &key, bool searching, bool dragging, const QString &query)
{
    using Kind = Command::Kind;
    // During a drag the other keys are swallowed, so no letter can start a search and Return
    // cannot commit.
    if (dragging)
        return key.keyCode == escape ? Command{Kind::cancelDrag, 0, {}} : Command{};
    // Cases that `break` go on to the text filter: a comma without a modifier and a Tab without a
    // search end there as ignored keys.
    switch (key.keyCode) {
    case returnKey:
    case keypadEnter:
        return {Kind::commit, 0, {}};
    case comma:
        // Ctrl+comma, as the menus and the guide say; Super+comma too.
        if (key.command || key.control)
            return {Kind::openSettings, 0, {}};
        break;
    case tab:
        if (searching)
            return {Kind::step, key.shift ? -1 : 1, {}};
        break;
    case deleteKey:
        if (searching)
            return {Kind::deleteBack, 0, {}};
        break;
    case escape:
        return {searching ? Kind::endSearch : Kind::close, 0, {}};
    case right:
    case down:
        return searching ? Command{Kind::step, 1, {}} : Command{Kind::arrow, 0, {}};
    case left:
    case up:
        return searching ? Command{Kind::step, -1, {}} : Command{Kind::arrow, 0, {}};
    default:
        break;
    }
    return typed(key, query);
}

int wrapped(int index, int step, int count)
{
    if (count <= 0)
        return 0;
    // The second `% count` is needed because C++ keeps the sign: from index 0 with step -1 and
    // count 3, -1 % 3 is -1, adding 3 gives 2, and the result is 2.
    return ((index + step) % count + count) % count;
}

ArrowMove arrow(int key, int count, std::optional<int> slot, std::optional<int> chip, int start,
                const QList<int> &keyOrder, bool column)
{
    ArrowMove move;
    if (count <= 0)
        return move;
    // With nothing selected, Down does nothing, Left and Right select the start slot without
    // moving on, and Up fans it out as well.
    if (!slot) {
        if (key == down)
            return move;
        move.acts = true;
        move.slot = start;
        move.collapse = true;
        move.fanOut = key == up;
        return move;
    }
    const int s = *slot;
    if (!chip) {
        move.acts = true;
        move.slot = s;
        if (key == up) {
            move.fanOut = true;
            return move;
        }
        // Down keeps the slot and just folds its chips; Left and Right fold them and go to the
        // neighbouring slot, wrapping round the ring.
        move.clearKeyFan = true;
        move.collapse = true;
        if (key == left)
            move.slot = wrapped(s, -1, count);
        else if (key == right)
            move.slot = wrapped(s, 1, count);
        return move;
    }
    const qsizetype i = keyOrder.indexOf(*chip);
    // The selected chip is no longer among those shown, so there is no neighbour to go to.
    if (i < 0)
        return move;
    // Leads from the chip back to its slot: sideways out of a column, downwards otherwise.
    const bool leaving = column ? (key == left || key == right) : key == down;
    if (leaving) {
        move.acts = true;
        move.slot = s;
        move.clearKeyFan = true;
        move.collapse = true;
        return move;
    }
    // `i` and `j` are positions in the key order, not chip indexes. A column stops at its ends,
    // other arrangements wrap: with the order 2, 0, 1 and chip 1 selected, Right goes from
    // position 2 to 0 and selects chip 2.
    qsizetype j = -1;
    if (column && (key == up || key == down)) {
        j = key == up ? i - 1 : i + 1;
        if (j < 0 || j >= keyOrder.size())
            return move;
    } else if (!column && (key == left || key == right)) {
        j = wrapped(int(i), key == left ? -1 : 1, int(keyOrder.size()));
    } else {
        return move;
    }
    move.acts = true;
    move.slot = s;
    move.chip = keyOrder.at(j);
    return move;
}

} // namespace RingKeys
