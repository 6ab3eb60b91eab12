#pragma once

#include "platform/keycodes.h"

#include <QList>
#include <QString>

#include <optional>

class QKeyEvent;
namespace platform {
class KeyboardMap;
}

// One key press on the open ring, in the system's terms: its virtual key code (Return 36, Esc 53, the
// arrows 123 to 126…), what the key types with no modifier held, and the modifiers held.
struct RingKey {
    int keyCode = -1;
    QString characters;
    bool command = false;
    bool control = false;
    bool shift = false;
};

// What each key does on the open ring: the table of commands, and the arrow keys' moves over the slots and
// the fanned-out chips.
namespace RingKeys {

inline constexpr int returnKey = platform::keycodes::returnKey;
inline constexpr int keypadEnter = platform::keycodes::keypadEnter;
inline constexpr int comma = 43;
inline constexpr int tab = platform::keycodes::tab;
inline constexpr int deleteKey = platform::keycodes::deleteKey;
inline constexpr int escape = platform::keycodes::escape;
inline constexpr int left = platform::keycodes::leftArrow;
inline constexpr int right = platform::keycodes::rightArrow;
inline constexpr int down = platform::keycodes::downArrow;
inline constexpr int up = platform::keycodes::upArrow;

// The key of a Qt key event: the virtual key code of its X keycode through the keyboard map (a synthetic
// event without one: of its Qt key or its text), and the key's plain-level text.
RingKey fromEvent(const QKeyEvent &event, const platform::KeyboardMap &map);

struct Command {
    enum class Kind {
        ignore,
        commit,       // Return: carry out the selection, when there is one
        openSettings, // Command-comma: close, then open Settings
        step,         // through the search results by `step`
        deleteBack,   // remove the last character of the query
        endSearch,
        close,
        arrow,        // arrow keys without a search
        type,         // add `typed` to the query
        cancelDrag,   // Escape during an icon drag
    };
    Kind kind = Kind::ignore;
    int step = 0;
    QString typed;
};

// `searching`: a query is typed; `dragging`: an icon is pressed or dragged; `query` the typed text.
Command command(const RingKey &key, bool searching, bool dragging, const QString &query);

// The result after moving `step` from `index` among `count` results, wrapping at both ends.
int wrapped(int index, int step, int count);

// An arrow key without a search. `slot`/`chip`: the selection; `start`: the slot to begin at when nothing
// is selected; `keyOrder`: the shown chips in arrow order; `column`: they stand in a column.
struct ArrowMove {
    bool acts = false;          // false: nothing changes
    int slot = 0;
    std::optional<int> chip;    // select this chip of `slot`; none: the slot itself
    bool collapse = false;      // fold the fanned-out chips first
    bool fanOut = false;        // fan `slot` out from the keyboard and select the chip nearest its icon
    bool clearKeyFan = false;
};
ArrowMove arrow(int key, int count, std::optional<int> slot, std::optional<int> chip, int start,
                const QList<int> &keyOrder, bool column);

} // namespace RingKeys
