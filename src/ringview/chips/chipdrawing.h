#pragma once

#include "ringview/looks/ringscene.h"
#include "ringview/ringviewstate.h"

#include <QIcon>
#include <QPainterPath>

class Canvas;

// The chips beside an expanded slot as the ring view draws them: the arc of cards or icons with its track,
// selection, enlarged neighbours and drag gaps; the column rows and the line joining them to the slot; the
// overflow chip; thumbnails and Desktop tiles inside cards; and the icon lifted during an icon drag. The
// look draws the styled shapes (track, selection, card frame and border, column colours); sizes, pictures
// and texts are fixed here and the same in every look.
namespace ChipDrawing {

// The icon of the slot whose chips are shown: the stand-in wherever a chip has no picture of its own.
QIcon slotIcon(const RingViewState &s);

void drawArc(Canvas &canvas, const RingViewState &s, const RingScene &scene, bool preview, double now);
void drawColumnConnector(Canvas &canvas, const RingViewState &s);
void drawChip(Canvas &canvas, const RingViewState &s, const WindowChip &chip, bool selected, const RingScene &scene);
void drawMoreChip(Canvas &canvas, const RingViewState &s, int count, const geo::Rect &rect, bool selected);
// The inside of a card: a Desktop tile, the window's picture clipped to `clip`, or the slot icon.
void drawThumbnail(Canvas &canvas, const RingViewState &s, const WindowChip &chip, const geo::Rect &rect,
                   const QPainterPath &clip);
void drawDesktop(Canvas &canvas, const RingViewState &s, const WindowChip &chip, const geo::Rect &rect,
                 const QPainterPath &clip);
void drawLifted(Canvas &canvas, const RingViewState &s, const IconDrag &drag);
// The open preview of a selected thumbnail at its current frame (a more chip as the selected more chip).
void drawOpenPreview(Canvas &canvas, const RingViewState &s, const RingScene &scene, double now);
// One card (or more chip) at `rect`, selected or not.
void drawCard(Canvas &canvas, const RingViewState &s, int index, const geo::Rect &rect, bool selected,
              const RingScene &scene);

} // namespace ChipDrawing
