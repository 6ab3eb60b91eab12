#pragma once

#include "drop/dropaction.h"

#include <QList>
#include <QSet>

#include <optional>

// The user's choices about the drop actions: which are switched off and the order they come in. Read from the
// preferences at every use, never kept.
namespace ActionChoices {

inline constexpr const char *hiddenKey = "dropActionsHidden";
inline constexpr const char *orderKey = "dropActionsOrder";

// The switched-off actions ("dropActionsHidden", stored as sorted raw values; an entry that names no action
// is skipped; anything but a list of texts reads as none).
QSet<DropAction> hidden();
void setHidden(const QSet<DropAction> &actions);
// The user's order ("dropActionsOrder"); none when absent, empty or not a list of texts. Writing none removes
// the key.
std::optional<QList<DropAction>> order();
void setOrder(const std::optional<QList<DropAction>> &actions);
// `actions` without the hidden ones, the ones the user placed first in the user's order, the others after
// them in the given order.
QList<DropAction> arranged(const QList<DropAction> &actions);

} // namespace ActionChoices
