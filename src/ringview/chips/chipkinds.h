#pragma once

#include <QIcon>
#include <QtGlobal>

#include <optional>

struct WindowChip;
namespace Desktops {
struct Tile;
}

// The questions chip placement, hit tests and chip drawing ask of a chip's kind, in one place.
namespace ChipKinds {

// The kinds in declaration order; placement tests runs of them (app … action).
enum class Case { window, more, app, file, reveal, item, action, desktop, allowAccess };

Case of(const WindowChip &chip);
// The chip that stands for n chips that did not fit.
WindowChip more(int n);
std::optional<int> moreCount(const WindowChip &chip);
// A window chip's window number, when the window has one.
std::optional<quint32> windowNumber(const WindowChip &chip);
// A Desktop chip's tile; nothing for other kinds.
const Desktops::Tile *tile(const WindowChip &chip);
// An app chip whose app is running.
bool isRunningApp(const WindowChip &chip);
// The chip's own picture for the arc and the column (apps, files, items, actions); null for the rest.
QIcon icon(const WindowChip &chip, bool dark);

// From app to action: the kinds that always try the arc and share the larger overflow limit.
inline bool isListKind(Case c)
{
    return c == Case::app || c == Case::file || c == Case::reveal || c == Case::item || c == Case::action;
}

} // namespace ChipKinds
