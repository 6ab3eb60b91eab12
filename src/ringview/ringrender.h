#pragma once

#include "ringview/looks/ringscene.h"
#include "ringview/ringviewstate.h"

#include <memory>
#include <optional>

class Canvas;

// The ring's frame drawn from the view's state: the look's body, icons, running marks and badges in slot
// order, the centre, the notice and the search and naming texts, then the chips and a lifted icon.
namespace RingRender {

// The scene handed to the look for one pass.
RingScene scene(const RingViewState &s, std::shared_ptr<GlassShapes> glass = {});
// The selected chip's title as the scene shows it: none without a selection, out of range or for the
// Accessibility chip.
std::optional<QString> selectedChipTitle(const RingViewState &s);

// Cubic ease-out of the opening ramp: 0 at progress 0 (and below), 1 from progress 1 on.
double appear(double progress);
// The slot at which icon i is drawn while an icon is dragged on the ring (the reorder preview).
int shiftedSlot(int i, const std::optional<IconDrag> &drag);
// The window-count badge's text: nothing below 2, "2" to "9", "9+" from 10.
std::optional<QString> countBadge(int count);

// Where slot i's icon is drawn with appear value `a`: the square's side and centre.
struct IconPlace {
    int slot = 0;    // v: the slot drawn at (differs from i during a drag)
    bool selected = false;
    double side = 0;
    geo::Point center;
    geo::Rect rect() const { return geo::Rect::centered(center, {side, side}); }
};
IconPlace iconPlace(const RingViewState &s, int i, double a);

// A pill of text over the ring's centre.
struct CentreText {
    QString text;
    QColor color;
    geo::Rect pill;
    geo::Rect textRect;
    Qt::Alignment alignment;
    double fontSize = 12;
    QFont::Weight weight = QFont::DemiBold;
    bool searchSymbol = false;
    std::optional<geo::Rect> highlight; // selected text, drawn behind it
};
// The notice, search and naming pills in drawing order.
QList<CentreText> centreTexts(const RingViewState &s);

// The whole frame. `preview`: also draw the open preview of a selected thumbnail (a single picture needs
// it; the windowed pass draws it into its own layer). `now`: the view's clock, for the magnify animation.
void render(Canvas &canvas, const RingViewState &s, bool preview, double now, std::shared_ptr<GlassShapes> glass = {});

} // namespace RingRender
