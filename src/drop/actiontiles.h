#pragma once

#include "drop/dropaction.h"

#include <QColor>
#include <QIcon>
#include <QImage>
#include <QList>
#include <QUrl>

// The tiles that stand for the drop actions and their groups on the ring and in Settings, drawn by ActionTile
// from each action's row.
namespace ActionTiles {

// The family's colour; the system's adaptive colours become a fixed light and a fixed dark shade.
QColor tint(DropAction::Family family, bool dark);

// The action's tile for the dark or light appearance, `pixels` square: a tinted glass plate with the badge
// text (conversions) or the symbol (tools).
QImage icon(DropAction action, bool dark, int pixels);
// A group slot's tile for the dragged files, `pixels` square: the tools' wrench and screwdriver; for
// conversions the files' one extension over an arrow, or two arrows when they have several or none.
QImage groupImage(DropAction::Group group, bool dark, const QList<QUrl> &files, int pixels);
// The same as an icon for the ring, drawn at 128 points for a 2x screen.
QIcon groupIcon(DropAction::Group group, bool dark, const QList<QUrl> &files);

} // namespace ActionTiles
