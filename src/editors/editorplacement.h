#pragma once

#include "geo/point.h"
#include "platform/screens.h"

#include <QList>
#include <QSize>

#include <optional>

// Where an editor's window opens.
namespace EditorPlacement {

// Where a window of `size` goes: centred on the visible frame of the screen under the pointer (else the
// primary screen); none without a screen. System coordinates (y up): the window's bottom-left corner.
std::optional<geo::Point> origin(const QList<platform::ScreenInfo> &screens, std::optional<geo::Point> pointer,
                                 QSize size);

} // namespace EditorPlacement
