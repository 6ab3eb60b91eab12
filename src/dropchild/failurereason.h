#pragma once

#include <QString>

#include <optional>

// Why a file gave nothing, as the child's own log said it: every failure leaves one warning where it is
// decided, so the last warning heard while a file was worked on is the reason the user can be told. The
// warnings still go to standard error, which the ring keeps.
namespace FailureReason {

// Turns the warnings of the program's categories on (the environment's rules still win) and starts hearing
// them. Once per process, before the work.
void listen();
// Forgets what was heard: called before each file.
void clear();
// The last warning heard since clear(), made fit for a note: one line, no quotes, `file` named by its file
// name alone, at most 160 characters. None when nothing was heard.
std::optional<QString> last(const QString &file);

} // namespace FailureReason
