#pragma once

#include "drop/dropaction.h"
#include "ringview/chips/windowchip.h"

#include <QList>
#include <QUrl>

// The drop actions the documentation pictures show for their sample file, a single HEIC picture.
namespace SampleActions {

// The sample file list: one picture in /tmp that is never read (only its type counts).
QList<QUrl> files();
// The actions offered for the sample picture, in offering order, and the groups to show for it.
QList<DropAction> available();
QList<DropAction::Group> groups();
// The ring slot of a group for the sample picture.
RingApp slot(DropAction::Group group, bool dark);
// The chip of an action, drawn with its tile.
WindowChip chip(DropAction action);

} // namespace SampleActions
