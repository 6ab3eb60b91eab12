#pragma once

#include "controller/ringkeys.h"

#include <QString>

// Typing a name into the ring (a new collection, or a new name for one): each key press edits the prompt,
// accepts the name, refuses a blank one or cancels. The prompt edits as a text field does: a caret and a
// selection, which typing replaces; Left, Right, Home and End move (with Shift they select), Ctrl with
// Left, Right, Backspace or Delete works on words, and Ctrl+A selects everything.
namespace Naming {

// A name never grows past this many characters, whatever a key types.
inline constexpr int maxLength = 40;

// The name being typed: its text, the caret and the other end of the selection (positions in the text's
// UTF-16 units, always between two characters as the reader sees them).
struct Field {
    QString text;
    qsizetype caret = 0;
    qsizetype anchor = 0; // equal to caret when nothing is selected

    // The caret after the text, nothing selected.
    static Field atEnd(const QString &text) { return {text, text.size(), text.size()}; }
    // All of the text selected, so that typing replaces it (a rename starts so).
    static Field allSelected(const QString &text) { return {text, text.size(), 0}; }
    bool hasSelection() const { return caret != anchor; }
    bool operator==(const Field &) const = default;
};

struct Outcome {
    enum class Kind { ignored, edited, accepted, refused, cancelled };
    Kind kind = Kind::ignored;
    QString text; // edited: the new prompt; accepted: the name, trimmed of spaces and tabs at both ends
    Field field;  // edited: the prompt with its caret and selection; otherwise the field as it was
};

Outcome type(const Field &field, const RingKey &key);
// The same with the caret after `text` and nothing selected.
inline Outcome type(const QString &text, const RingKey &key)
{
    return type(Field::atEnd(text), key);
}

} // namespace Naming
