#pragma once

#include "controller/ringkeys.h"

#include <QString>

// Typing a name into the ring (a new collection, or a new name for one): each key press edits the prompt,
// accepts the name, refuses a blank one or cancels.
namespace Naming {

// A name never grows past this many characters, whatever a key types.
inline constexpr int maxLength = 40;

struct Outcome {
    enum class Kind { ignored, edited, accepted, refused, cancelled };
    Kind kind = Kind::ignored;
    QString text; // edited: the new prompt; accepted: the name, trimmed of spaces and tabs at both ends
};

Outcome type(const QString &text, const RingKey &key);

} // namespace Naming
