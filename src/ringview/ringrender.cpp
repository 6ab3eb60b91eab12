/*
 * Draws one frame from a view state and keeps nothing between calls. The state is first turned
 * into the scene that the look and the chips draw from. Body, icons, overlay, centre and text
 * pills then go into one layer that fades with the opening, while chips and a lifted icon follow
 * after that layer is closed. Coordinates are y up, so adding to y moves a thing up the screen.
 */
#include "ringview/ringrender.h"

#include "ring/localization.h"
#include "ringview/canvas/canvas.h"
#include "ringview/canvas/draw.h"
#include "ringview/canvas/textlayout.h"
#include "ringview/chips/chipdrawing.h"
#include "ringview/chips/chipgeometry.h"
#include "ringview/chips/chipkinds.h"
#include "ringview/chips/chiplayout.h"
#include "ringview/chips/windowchip.h"

#include <QPainterPath>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace RingRender {

namespace {
constexpr double pi = std::numbers::pi;
const QChar thinSpace(0x2009);

// The texts in the ring's centre. The notice sits in a small pill below the centre; the search and naming
// texts in a taller one above it, its bottom edge at centreTextRaise of the hole's radius.
constexpr double noticeFontSize = 11;
constexpr double noticePillHeight = 22;
constexpr double entryFontSize = 12;
constexpr double entryPillHeight = 26;
constexpr double centreTextRaise = 0.42;
// Badges sit this fraction of the icon's side inside its top corners.
constexpr double badgeInset = 0.12;

// With search text and a selected chip both present, the chip holds the selection: scene() then
// reports no selected app and iconPlace() keeps the app's icon at its normal size.
bool searchingChips(const RingViewState &s)
{
    return s.searchText.has_value() && s.selectedChip.has_value();
}

// A small magnifying glass drawn in `box`: a ring and a handle towards the lower right.
void drawSearchSymbol(Canvas &canvas, const geo::Rect &box, const QColor &color)
{
    // In a box 13 wide the circle has a radius of 3.9 and its centre lies 5.46 from the left and
    // 7.54 from the bottom, which leaves the lower right for the handle.
    const double r = box.width() * 0.3;
    const geo::Point c{box.minX() + box.width() * 0.42, box.minY() + box.height() * 0.58};
    canvas.stroke(Draw::circle(c, r), color, 1.6);
    const geo::Point from = Draw::at(c, -pi / 4, r);
    canvas.stroke(Draw::line(from, {box.maxX() - 1, box.minY() + 1}), color, 1.8);
}
} // namespace

std::optional<QString> selectedChipTitle(const RingViewState &s)
{
    // RingView stores the selected index without checking it against the chips, so both ends of
    // the range are tested before the list is read.
    if (!s.selectedChip || *s.selectedChip < 0 || *s.selectedChip >= s.chips.size())
        return std::nullopt;
    const WindowChip &chip = s.chips[*s.selectedChip];
    if (ChipKinds::of(chip) == ChipKinds::Case::allowAccess)
        return std::nullopt;
    return chip.title();
}

RingScene scene(const RingViewState &s, std::shared_ptr<GlassShapes> glass)
{
    RingScene sc;
    sc.center = s.ringCenter;
    sc.layout = s.layout;
    sc.dark = s.dark;
    sc.apps = s.apps;
    // An index outside the list is dropped here, so the look gets either a valid slot or none.
    if (!searchingChips(s) && s.selectedApp && *s.selectedApp >= 0 && *s.selectedApp < s.apps.size())
        sc.selectedApp = s.selectedApp;
    sc.frontmostPID = s.frontmostPID;
    // The title fills one of two fields, never both: pickedName while there is search text,
    // windowTitle otherwise.
    const std::optional<QString> t = selectedChipTitle(s);
    if (s.searchText)
        sc.pickedName = t;
    else
        sc.windowTitle = t;
    sc.arcRadius = s.arcRadius;
    sc.glass = std::move(glass);
    return sc;
}

double appear(double progress)
{
    if (progress <= 0)
        return 0;
    // Half way through, the result is 1 − 0.5³ = 0.875. Without the cap a progress of 1.2 would
    // give 1.008 and draw the icons too large and too far out.
    return 1 - std::pow(1 - std::min(progress, 1.0), 3);
}

int shiftedSlot(int i, const std::optional<IconDrag> &d)
{
    // Icons make room only for a drag that began on the ring and has a target slot; a drag from
    // the arc or into another entry leaves them in place.
    if (!d || d->fromArc || d->into || !d->to)
        return i;
    const int f = d->from, t = *d->to;
    // Dragging from 1 to 3 moves icons 2 and 3 to slots 1 and 2; from 3 to 1 it moves icons 1 and
    // 2 to slots 2 and 3. The dragged icon keeps its own number, and render() skips it.
    if (f < t)
        return (f < i && i <= t) ? i - 1 : i;
    return (t <= i && i < f) ? i + 1 : i;
}

std::optional<QString> countBadge(int count)
{
    if (count < 2)
        return std::nullopt;
    return count <= 9 ? QString::number(count) : QStringLiteral("9+");
}

IconPlace iconPlace(const RingViewState &s, int i, double a)
{
    IconPlace p;
    p.slot = shiftedSlot(i, s.iconDrag);
    // Compared with the icon's index, not its shifted slot, so the selection stays with its app
    // during a drag.
    p.selected = s.selectedApp == i && !searchingChips(s);
    const IconScale scale = s.look->iconScale();
    // The icon grows from 60 to 100 percent of its size while its distance from the centre grows
    // from 55 to 100 percent; at a = 0.5 these are 80 and 77.5 percent.
    p.side = (p.selected ? scale.selected : scale.normal) * s.layout.iconSize * (0.6 + 0.4 * a);
    double lean = 0;
    if (s.iconDrag && s.iconDrag->insertOnRing)
        lean = ChipGeometry::lean(i, *s.iconDrag->insertOnRing, int(s.apps.size()), true);
    const double step = 2 * pi / s.layout.count;
    // Slot 0 is at the top and the numbers run clockwise: with 8 slots a step is 45 degrees, so
    // slot 2 is straight to the right. The lean is a fraction of a step and turns the icon the
    // other way when positive.
    p.center = Draw::at(s.ringCenter, pi / 2 - p.slot * step + lean * step, s.layout.radius * (0.55 + 0.45 * a));
    return p;
}

QList<CentreText> centreTexts(const RingViewState &s)
{
    QList<CentreText> out;
    const double h = s.layout.holeRadius();
    const double cx = s.ringCenter.x, cy = s.ringCenter.y;
    if (s.notice) {
        const QFont f = TextLayout::systemFont(noticeFontSize, QFont::Medium);
        // The text gets 12 points on each side, up to the hole's diameter. The text rectangle is
        // inset by 10, which leaves 4 points to spare unless the cap applies.
        const double w = std::min(2 * h, TextLayout::width(*s.notice, f) + 24);
        CentreText t;
        t.text = *s.notice;
        t.color = Draw::white(1, 0.9);
        t.pill = {cx - w / 2, cy - 0.62 * h - noticePillHeight / 2, w, noticePillHeight};
        t.textRect = t.pill.insetBy(10, 0);
        t.alignment = Qt::AlignHCenter;
        t.fontSize = noticeFontSize;
        t.weight = QFont::Medium;
        out.append(t);
    }
    if (s.searchText) {
        const QFont f = TextLayout::systemFont(entryFontSize, QFont::DemiBold);
        CentreText t;
        t.fontSize = entryFontSize;
        t.text = s.searchFound ? *s.searchText : L(QStringLiteral("No app named “%@”"), *s.searchText);
        t.color = Draw::white(1, s.searchFound ? 0.95 : 0.6);
        // The hole of a small ring holds a few letters of the sentence that nothing matched: that pill may
        // span the ring, whose icons are all dimmed then; a found one keeps clear of the icons beside it.
        const double pillMid = cy + centreTextRaise * h + entryPillHeight / 2;
        const double room = s.searchFound ? scene(s).clearWidth(pillMid, entryPillHeight) : 2 * s.layout.outerRadius();
        // The 47 extra points hold the symbol and the margins. A text 60 wide gives a pill of 107
        // and a text rectangle of 64, unless the room is smaller.
        const double w = std::min(std::max(1.8 * h, room), TextLayout::width(t.text, f) + 13 + 34);
        t.pill = {cx - w / 2, cy + centreTextRaise * h, w, entryPillHeight};
        // The 31 points on the left are a margin of 12, the symbol's 13 and a gap of 6; another 12
        // stay free on the right.
        t.textRect = {t.pill.minX() + 31, t.pill.minY(), w - 43, entryPillHeight};
        t.alignment = Qt::AlignLeft;
        t.searchSymbol = true;
        out.append(t);
    }
    if (s.namingText) {
        const QFont f = TextLayout::systemFont(entryFontSize, QFont::DemiBold);
        CentreText t;
        t.fontSize = entryFontSize;
        const QString &name = *s.namingText;
        const bool empty = name.isEmpty();
        // A negative caret means the end of the name and a negative anchor means no selection.
        // Larger values are cut to the length.
        const qsizetype caret = s.namingCaret < 0 ? name.size() : std::min(s.namingCaret, name.size());
        const qsizetype anchor = s.namingAnchor < 0 ? caret : std::min(s.namingAnchor, name.size());
        // A thin space between the caret and the letters on either side of it.
        const QString caretMark = (caret > 0 ? QString(thinSpace) : QString()) + QLatin1Char('|')
                                + (caret < name.size() ? QString(thinSpace) : QString());
        const QString before = name.left(caret);
        // For "Work" with the caret at 2 the bar stands between "Wo" and "rk"; at 4 it follows the
        // last letter. The bar is left out while letters are selected, so widths of the plain name
        // match the drawn text.
        t.text = empty ? L(QStringLiteral("Name the collection, then press Return"))
                       : before + (anchor == caret ? caretMark : QString()) + name.mid(caret);
        t.color = Draw::white(1, empty ? 0.6 : 0.95);
        const double textWidth = TextLayout::width(t.text, f);
        const double w = std::min(1.9 * h, textWidth + 28);
        t.pill = {cx - w / 2, cy + centreTextRaise * h, w, entryPillHeight};
        t.textRect = t.pill.insetBy(12, 0);
        t.alignment = Qt::AlignHCenter;
        if (!empty && anchor != caret) {
            // The selection, measured in the drawn text (which has no caret mark while something is selected).
            const double start = t.textRect.midX() - std::min(textWidth, t.textRect.width()) / 2;
            // The smaller of the two positions is the left edge, so a selection made backwards,
            // with anchor 5 and caret 2, covers the same letters as one made forwards.
            const double from = TextLayout::width(name.left(std::min(caret, anchor)), f);
            const double to = TextLayout::width(name.left(std::max(caret, anchor)), f);
            t.highlight = geo::Rect{start + from, t.pill.minY() + 5, std::min(to, t.textRect.width()) - from, entryPillHeight - 10};
        }
        out.append(t);
    }
    return out;
}

void render(Canvas &canvas, const RingViewState &s, bool preview, double now, std::shared_ptr<GlassShapes> glass)
{
    const RingScene sc = scene(s, std::move(glass));
    // The look is dereferenced unchecked, so the state must have one before anything is drawn.
    const RingLook &look = *s.look;
    const double a = appear(s.progress);

    canvas.save();
    // Kept in a variable because the layer opened here must be closed under the same condition
    // further down.
    const bool faded = a < 1;
    if (faded)
        canvas.beginLayer(a);

    look.drawBody(canvas, sc);
    for (int i = 0; i < s.apps.size(); ++i) {
        const RingApp &app = s.apps[i];
        if (s.iconDrag && !s.iconDrag->fromArc && s.iconDrag->from == i)
            continue; // drawn lifted at the pointer
        const bool dimmed = s.dimmedApps.contains(i);
        if (dimmed)
            canvas.beginLayer(0.22);
        // The lists are read with i, the app's own index, while the running mark is drawn at
        // p.slot, so it moves along with a shifted icon.
        const IconPlace p = iconPlace(s, i, a);
        const geo::Rect r = p.rect();
        // An overflow entry gets its count alone, without a running mark or badges.
        if (const std::optional<int> more = app.moreCount()) {
            look.drawMore(canvas, *more, r, sc);
        } else {
            look.drawIcon(canvas, app, r, p.selected, sc);
            if (const std::optional<qint32> pid = app.pid())
                look.drawRunning(canvas, p.slot, s.frontmostPID && *s.frontmostPID == *pid, sc);
            const double z = p.side;
            // The count and badge lists may be shorter than the apps, so each is checked before it
            // is read.
            if (s.windowLayout != WindowLayout::off && i < s.windowCounts.size())
                if (const std::optional<QString> text = countBadge(s.windowCounts[i]))
                    look.drawBadge(canvas, *text, {r.maxX() - badgeInset * z, r.maxY() - badgeInset * z}, sc);
            if (i < s.notificationBadges.size() && s.notificationBadges[i])
                Draw::notificationBadge(canvas, *s.notificationBadges[i], {r.minX() + badgeInset * z, r.maxY() - badgeInset * z});
        }
        if (dimmed)
            canvas.endLayer();
    }
    look.drawOverlay(canvas, sc);
    look.drawCenter(canvas, sc);

    for (const CentreText &t : centreTexts(s)) {
        canvas.fill(Draw::pill(t.pill), Draw::white(0.08, 0.85));
        if (t.highlight && t.highlight->width() > 0) {
            QPainterPath selected;
            selected.addRect(QRectF(t.highlight->minX(), t.highlight->minY(), t.highlight->width(), t.highlight->height()));
            canvas.fill(selected, Draw::white(1, 0.3));
        }
        if (t.searchSymbol)
            drawSearchSymbol(canvas, {t.pill.minX() + 12, t.pill.midY() - 6.5, 13, 13}, t.color);
        Draw::text(canvas, t.text, t.textRect, t.fontSize, t.weight, t.color, t.alignment);
    }

    if (faded)
        canvas.endLayer();
    canvas.restore();

    // Chips are drawn after the layer is closed, so the opening's fade is not applied to them
    // here.
    if (!s.chips.isEmpty()) {
        if (s.activeLayout == WindowLayout::arc) {
            ChipDrawing::drawArc(canvas, s, sc, preview, now);
        } else {
            // The connector goes first so that chips cover it, and the open preview last so that
            // it covers neighbouring chips.
            ChipDrawing::drawColumnConnector(canvas, s);
            for (int k = 0; k < s.chips.size(); ++k)
                ChipDrawing::drawChip(canvas, s, s.chips[k], s.selectedChip == k, sc);
            if (preview)
                ChipDrawing::drawOpenPreview(canvas, s, sc, now);
        }
    }
    // Drawn last to stay above the ring and the chips.
    if (s.iconDrag)
        ChipDrawing::drawLifted(canvas, s, *s.iconDrag);
}

} // namespace RingRender
