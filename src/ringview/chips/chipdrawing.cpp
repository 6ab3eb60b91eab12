/*
 * Paints the chips of the expanded slot from frames already placed in the view state, which it
 * only reads. drawArc draws the track and then hands over to cards or icons, depending on
 * ChipLayout::hasThumbnailChips. Cards on the arc and the open preview both go through drawCard,
 * which has the look draw the frame, fills it through drawThumbnail and finishes with the border;
 * column rows call drawThumbnail directly. drawThumbnail passes Desktop tiles on to drawDesktop.
 * The y axis points up, so minY is a rectangle's lower edge and maxY its upper one.
 */
#include "ringview/chips/chipdrawing.h"

#include "ring/appicons.h"
#include "ring/localization.h"
#include "ringview/canvas/canvas.h"
#include "ringview/canvas/draw.h"
#include "ringview/canvas/textlayout.h"
#include "ringview/chips/chipgeometry.h"
#include "ringview/chips/chipkinds.h"
#include "ringview/chips/chiplayout.h"
#include "ringview/chips/magnifiedpreview.h"
#include "ringview/chips/windowchip.h"
#include "system/desktops.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace ChipDrawing {

namespace {
using ChipKinds::Case;
constexpr double pi = std::numbers::pi;

bool minimized(const WindowChip &chip)
{
    return chip.isMinimized();
}

// Mixes each channel linearly, alpha included: f = 0 gives `from`, f = 1 gives `to`. Both colours
// are converted to RGB first so that the channels are comparable.
QColor blend(const QColor &from, const QColor &to, double f)
{
    const QColor a = from.toRgb(), b = to.toRgb();
    return QColor::fromRgbF(float(a.redF() + (b.redF() - a.redF()) * f), float(a.greenF() + (b.greenF() - a.greenF()) * f),
                            float(a.blueF() + (b.blueF() - a.blueF()) * f), float(a.alphaF() + (b.alphaF() - a.alphaF()) * f));
}

// The selection progress of a thumbnail (the same clock as the open preview).
double selectionProgress(const RingViewState &s, double now)
{
    return ChipGeometry::magnifyProgress(now - s.chipSelectedAt, s.reduceMotion);
}

// Later cards cover earlier ones, so the painting order is the stacking order: plain cards first,
// then the selected card's neighbours, then the selected card on top. Neighbours and selected card
// grow with the same progress t, which keeps their movement in step.
void drawCardArc(Canvas &canvas, const RingViewState &s, const RingScene &scene, bool preview, double now)
{
    const int n = int(s.chips.size());
    // The selected index, or −1 when no chip in range is selected.
    const int sel = s.selectedChip && *s.selectedChip >= 0 && *s.selectedChip < n ? *s.selectedChip : -1;
    const QList<int> neighbours = sel >= 0 ? MagnifiedPreview::arcNeighbors(s, sel) : QList<int>{};
    QList<int> order;
    for (int i = 0; i < n; ++i)
        if (i != sel && !neighbours.contains(i))
            order.append(i);
    order.append(neighbours);
    if (sel >= 0)
        order.append(sel);
    const double t = selectionProgress(s, now);
    for (int u : order) {
        // Without `preview` the selected card is left out entirely, not drawn at its resting size;
        // drawOpenPreview can draw it separately.
        if (u == sel && !preview)
            continue;
        const WindowChip &chip = s.chips[u];
        geo::Rect f = chip.frame;
        if (u == sel)
            f = ChipGeometry::lerp(f, MagnifiedPreview::magnifiedFrame(s, u), t);
        else if (neighbours.contains(u))
            f = ChipGeometry::lerp(f, MagnifiedPreview::outwardFrame(s, f.size * 1.12, chip), t);
        // The frame passed on is the animated one; chip.frame keeps the resting place, which hit
        // tests still use.
        drawCard(canvas, s, u, f, u == sel, scene);
    }
}

void drawIconArc(Canvas &canvas, const RingViewState &s, const RingScene &scene)
{
    const std::optional<IconDrag> &d = s.iconDrag;
    const QIcon fallback = slotIcon(s);
    const int n = int(s.chips.size());
    for (int w = 0; w < n; ++w) {
        const WindowChip &chip = s.chips[w];
        // The dragged icon leaves its place empty here, because drawLifted draws it at the drag's
        // point.
        if (d && d->fromArc && d->from == w)
            continue;
        geo::Rect frame = chip.frame;
        if (d && d->fromArc && d->to) {
            // Reordering within the arc: the chips between the old and the new place each take the
            // frame of the neighbour towards the old place. Dragging from 1 to 3 puts chips 2 and
            // 3 into frames 1 and 2 and leaves frame 3 open; dragging from 3 to 1 puts chips 1 and
            // 2 into frames 2 and 3.
            const int f = d->from, t = *d->to;
            int j = w;
            if (f < t && f < w && w <= t)
                j = w - 1;
            else if (f >= t && t <= w && w < f)
                j = w + 1;
            if (j >= 0 && j < n)
                frame = s.chips[j].frame;
        }
        if (d && d->insertOnArc) {
            // One step of lean is the full angle a chip claims, 2 · halfSpan. A chip right before
            // the gap therefore turns counter-clockwise by a quarter of its own span, and the one
            // right after it clockwise by the same share.
            const double angle = chip.angle + ChipGeometry::lean(w, *d->insertOnArc, n, false) * 2 * chip.halfSpan;
            frame = geo::Rect::centered(Draw::at(s.ringCenter, angle, s.arcRadius), frame.size);
        }
        const bool sel = s.selectedChip == w;
        // A more chip follows the shifted frame but gets no selection shape from the look, no
        // enlargement and no badge; drawMoreChip shows its selection by colour.
        if (const std::optional<int> more = ChipKinds::moreCount(chip)) {
            drawMoreChip(canvas, s, *more, frame, sel);
            continue;
        }
        double scale = 1;
        if (sel) {
            s.look->drawArcSelection(canvas, frame, scene);
            scale = 1.1;
        }
        QIcon icon = ChipKinds::icon(chip, s.dark);
        if (icon.isNull())
            icon = fallback;
        // The side follows the width alone, so the icon stays square: a 40-point frame gives 40,
        // or 44 when selected.
        const double side = scale * frame.width();
        canvas.icon(icon, geo::Rect::centered(frame.center(), {side, side}), minimized(chip) ? 0.45 : 1);

        const Case k = ChipKinds::of(chip);
        if (ChipKinds::isRunningApp(chip)) {
            canvas.fill(Draw::circle({frame.midX(), frame.minY() - 5}, 1.8), s.look->runningColor());
        } else if (k == Case::window || k == Case::action || k == Case::allowAccess) {
            // The number badge sits at the lower right corner and counts from 1. It goes to
            // windows, actions and the access chip; a running app has a dot below its icon
            // instead, and other kinds get no mark.
            const geo::Point c{frame.maxX() - 3, frame.minY() + 3};
            canvas.fill(Draw::circle(c, 10), Draw::white(0.1));
            canvas.fill(Draw::circle(c, 8.5), Draw::white(0.92));
            Draw::text(canvas, QString::number(w + 1), {c.x - 8.5, c.y - 6.5, 17, 13}, 10, QFont::Bold, Draw::white(0.08),
                       Qt::AlignHCenter);
        }
    }
}
} // namespace

QIcon slotIcon(const RingViewState &s)
{
    // The stored index is checked against the current app list, so one that is out of range gives
    // a null icon. Callers that need a picture must allow for that.
    if (s.chipsApp && *s.chipsApp >= 0 && *s.chipsApp < s.apps.size())
        return s.apps[*s.chipsApp].icon;
    return {};
}

void drawArc(Canvas &canvas, const RingViewState &s, const RingScene &scene, bool preview, double now)
{
    if (s.chips.isEmpty())
        return;
    const auto [lo, hi] = ChipLayout::arcTrack(s);
    const bool thumbnails = ChipLayout::hasThumbnailChips(s);
    s.look->drawArcTrack(canvas, lo, hi, !thumbnails, scene);
    if (thumbnails)
        drawCardArc(canvas, s, scene, preview, now);
    else
        drawIconArc(canvas, s, scene);
}

void drawCard(Canvas &canvas, const RingViewState &s, int index, const geo::Rect &rect, bool selected,
              const RingScene &scene)
{
    const WindowChip &chip = s.chips[index];
    if (const std::optional<int> more = ChipKinds::moreCount(chip)) {
        drawMoreChip(canvas, s, *more, rect, selected);
        return;
    }
    // The order matters: the path returned for the frame is also the clip of the picture, and the
    // border comes last so that the picture cannot cover it.
    const QPainterPath path = s.look->drawCardFrame(canvas, rect, selected, scene);
    drawThumbnail(canvas, s, chip, rect, path);
    s.look->drawCardBorder(canvas, path, selected, scene);
}

void drawOpenPreview(Canvas &canvas, const RingViewState &s, const RingScene &scene, double now)
{
    if (const auto p = MagnifiedPreview::openPreview(s, now))
        drawCard(canvas, s, p->index, p->rect, true, scene);
}

void drawColumnConnector(Canvas &canvas, const RingViewState &s)
{
    if (!s.chipsApp || s.chips.isEmpty())
        return;
    // Slot 0 is at the top and the slots run clockwise. With 8 slots, slot 2 gives π/2 − 2 · 2π/8
    // = 0, the right-hand side. The line starts 12 points outside the slot icon's outer edge.
    const geo::Point p = Draw::at(s.ringCenter, pi / 2 - *s.chipsApp * 2 * pi / s.layout.count,
                                  s.layout.iconSize / 2 + s.layout.radius + 12);
    const geo::Rect f = s.chips.first().frame;
    // Clamping both coordinates gives the point of the first chip's frame nearest to the start. A
    // distance of 16 points or less gets no line.
    const geo::Point e{std::clamp(p.x, f.minX(), f.maxX()), std::clamp(p.y, f.minY(), f.maxY())};
    if (p.distance(e) > 16)
        canvas.stroke(Draw::line(p, e), Draw::withAlpha(s.look->accent(), 0.7), 2, {}, Qt::RoundCap);
}

void drawChip(Canvas &canvas, const RingViewState &s, const WindowChip &chip, bool selected, const RingScene &scene)
{
    const ColumnColors colours = s.look->column();
    const geo::Rect f = chip.frame;
    const QPainterPath row = Draw::roundedRect(f, 8);
    if (scene.glass)
        scene.glass->add(f, 8);
    canvas.fill(row, selected ? colours.selectedFill : colours.fill);
    QColor c;
    if (selected) {
        c = colours.selectedText;
    } else {
        canvas.stroke(row, colours.stroke, 1, {}, Qt::RoundCap);
        const Case k = ChipKinds::of(chip);
        c = k == Case::allowAccess ? s.look->accent() : Draw::withAlpha(colours.text, minimized(chip) ? 0.55 : 1);
    }
    // T is the space left for text. It starts as the row inset by 11 points and is narrowed step
    // by step by the icon, the thumbnail and the \"minimized\" label, so these steps must come
    // before the title is drawn.
    geo::Rect T = f.insetBy(11, 0);
    const QIcon icon = ChipKinds::icon(chip, s.dark);
    if (!icon.isNull()) {
        canvas.icon(icon, {f.minX() + 6, f.midY() - 10, 20, 20}, 1);
        // The text starts after 6 + 20 + 6 = 32 points, and 11 more stay free on the right, hence
        // the 43.
        T = {f.minX() + 32, f.minY(), f.width() - 43, f.height()};
    }
    if (ChipLayout::hasThumbnailChips(s)) {
        const geo::Rect b{f.minX() + 6, f.minY() + 6, 60, f.height() - 12};
        const QPainterPath box = Draw::roundedRect(b, 5);
        canvas.fill(box, Draw::white(0.22));
        drawThumbnail(canvas, s, chip, b, box);
        // This replaces the icon's text area rather than narrowing it: the text starts 6 + 60 + 10
        // = 76 points in, which leaves 193 in a 280-point row.
        T = {b.maxX() + 10, f.minY(), f.maxX() - 11 - (b.maxX() + 10), f.height()};
    }
    if (minimized(chip)) {
        const geo::Rect label{T.maxX() - 62, T.minY(), 62, T.height()};
        Draw::text(canvas, QStringLiteral("minimized"), label, 10, QFont::Normal,
                   Draw::withAlpha(c, c.alphaF() * (selected ? 0.7 : 0.45)), Qt::AlignRight);
        // The label's 62 points are taken off the title's area so that a long title cannot run
        // under it.
        T = {T.minX(), T.minY(), T.width() - 62, T.height()};
    }
    if (const Desktops::Tile *tile = ChipKinds::tile(chip)) {
        // Two lines share the row, each box half as high and moved 3 points towards the middle. In
        // a 48-point row the upper box spans 21 to 45 and the lower one 3 to 27, counted from the
        // bottom.
        const double half = T.height() / 2;
        const geo::Rect upper{T.minX(), T.minY() + half - 3, T.width(), half};
        const geo::Rect lower{T.minX(), T.minY() + 3, T.width(), half};
        Draw::text(canvas, chip.title(), upper, 12, QFont::DemiBold, c, Qt::AlignLeft);
        Draw::text(canvas, tile->isCurrent ? L(QStringLiteral("You're here")) : tile->detail(), lower, 10.5,
                   QFont::Normal, Draw::withAlpha(c, c.alphaF() * 0.65), Qt::AlignLeft);
        return;
    }
    Draw::text(canvas, chip.title(), T, 12, QFont::Medium, c, Qt::AlignLeft);
}

void drawMoreChip(Canvas &canvas, const RingViewState &s, int count, const geo::Rect &r, bool selected)
{
    // The disc stays 2 points inside the shorter side: radius 18 in a 40 by 40 frame, 28 in a 96
    // by 60 card.
    const double radius = std::min(r.width(), r.height()) / 2 - 2;
    canvas.fill(Draw::circle(r.center(), radius), selected ? s.look->accent() : Draw::white(0.12, 0.9));
    Draw::text(canvas, QStringLiteral("+") + QString::number(count), r, 13, QFont::Bold,
               selected ? Draw::white(0.06) : Draw::white(1), Qt::AlignHCenter);
}

void drawThumbnail(Canvas &canvas, const RingViewState &s, const WindowChip &chip, const geo::Rect &r,
                   const QPainterPath &clip)
{
    // The sources are tried in order: Desktop tile, window picture, slot icon. A window whose
    // picture is null falls through to the icon, so a card is not left blank while the slot has
    // one.
    if (ChipKinds::tile(chip)) {
        drawDesktop(canvas, s, chip, r, clip);
        return;
    }
    const double alpha = minimized(chip) ? 0.45 : 1;
    const double m = std::min(r.width(), r.height());
    if (ChipKinds::windowNumber(chip)) {
        const QImage picture = MagnifiedPreview::picture(s, chip, m <= 160);
        if (!picture.isNull()) {
            // The picture covers r and usually overhangs it on one axis, so the clip trims it;
            // save and restore keep that clip from affecting later drawing.
            canvas.save();
            canvas.clip(clip);
            canvas.image(picture, ChipGeometry::aspectFill({double(picture.width()), double(picture.height())}, r), alpha);
            canvas.restore();
            return;
        }
    }
    canvas.icon(slotIcon(s), geo::Rect::centered(r.center(), {m / 2, m / 2}), alpha);
}

void drawDesktop(Canvas &canvas, const RingViewState &s, const WindowChip &chip, const geo::Rect &r,
                 const QPainterPath &clip)
{
    // The chip must hold a tile; drawThumbnail makes sure of that before it calls.
    const Desktops::Tile &tile = *ChipKinds::tile(chip);
    const QColor accent = s.look->accent();
    canvas.save();
    canvas.clip(clip);
    if (!tile.fullScreenApp) {
        if (!s.desktopPicture.isNull()) {
            canvas.image(s.desktopPicture,
                         ChipGeometry::aspectFill({double(s.desktopPicture.width()), double(s.desktopPicture.height())}, r));
        } else {
            // The accent, darkened, as a diagonal gradient: a picture-less Desktop still reads as a screen.
            const QColor from = blend(accent, Qt::black, 0.45), to = blend(accent, Qt::black, 0.75);
            // The gradient is built from 24 horizontal strips. Strip 0 lies at the bottom and gets
            // the darker end, the last one at the top the lighter end.
            const int bands = 24;
            for (int k = 0; k < bands; ++k) {
                // Each strip is half a point taller than its share, so it overlaps the next and no
                // seam shows; the clip cuts the excess at the top.
                const geo::Rect band{r.minX(), r.minY() + r.height() * k / bands, r.width(), r.height() / bands + 0.5};
                canvas.fill(Draw::roundedRect(band, 0), blend(from, to, double(bands - 1 - k) / (bands - 1)));
            }
        }
        const QString label = QString::number(tile.number ? *tile.number : tile.index + 1);
        // The 60-point box of a column row has room for the number only. A 96-point card takes the
        // other branch, with a number pill and app icons.
        if (r.width() < 80) {
            Draw::text(canvas, label, r, 14, QFont::Bold, Draw::white(1), Qt::AlignHCenter);
        } else {
            const double ph = std::max(15.0, 0.27 * r.height());
            // The width grows by 0.4 of the height per character on top of 0.6 for padding, so one
            // digit gives exactly a circle. In a 60-point-high card the height is 16.2 and two
            // digits make it 22.68 wide.
            const double pw = std::max(ph, label.size() * ph * 0.4 + 0.6 * ph);
            const geo::Rect pill{r.minX() + 6, r.maxY() - 6 - ph, pw, ph};
            canvas.fill(Draw::pill(pill), QColor::fromRgbF(0, 0, 0, 0.5));
            Draw::text(canvas, label, pill, 0.66 * ph, QFont::Bold, Draw::white(1), Qt::AlignHCenter);
            const int k = int(std::min<qsizetype>(4, tile.appURLs.size()));
            // Up to four icons stand side by side with gaps of a tenth of their size. Four take
            // 4.3 · q, and since q is at most width / 5.2 the row stays within about 83% of the
            // width.
            const double q = std::min(r.width() / 5.2, 0.34 * r.height());
            const double total = k * q + std::max(k - 1, 0) * 0.1 * q;
            for (int i = 0; i < k; ++i) {
                const geo::Rect box{r.midX() - total / 2 + i * 1.1 * q, r.minY() + 0.1 * r.height(), q, q};
                canvas.icon(AppSource::icon(tile.appURLs[i]), box, 1);
            }
        }
    } else {
        canvas.fill(Draw::roundedRect(r, 0), Draw::white(0.13));
        const double side = 0.55 * std::min(r.width(), r.height());
        if (tile.fullScreenURL)
            canvas.icon(AppSource::icon(*tile.fullScreenURL), geo::Rect::centered(r.center(), {side, side}), 1);
    }
    canvas.restore();
    // Drawn after the restore, so the card's clip does not apply to the dot. Narrow tiles go
    // without it; column rows say it in words instead.
    if (tile.isCurrent && r.width() >= 80) {
        const double g = std::max(6.0, 0.12 * r.height()) / 2;
        const geo::Point c{r.maxX() - 6 - g, r.maxY() - 6 - g};
        canvas.fill(Draw::circle(c, g + 1.5), Draw::white(1, 0.85));
        canvas.fill(Draw::circle(c, g), accent);
    }
}

// The drag's index refers to the chips or to the apps depending on fromArc, and is checked against
// that list. An index out of range or a missing icon draws nothing.
void drawLifted(Canvas &canvas, const RingViewState &s, const IconDrag &d)
{
    QIcon icon;
    if (d.fromArc) {
        if (d.from < 0 || d.from >= s.chips.size())
            return;
        icon = ChipKinds::icon(s.chips[d.from], s.dark);
        if (icon.isNull())
            icon = slotIcon(s);
    } else {
        if (d.from < 0 || d.from >= s.apps.size())
            return;
        icon = s.apps[d.from].icon;
    }
    if (icon.isNull())
        return;
    const double side = s.layout.iconSize * 1.18;
    const geo::Rect r = geo::Rect::centered(d.point, {side, side});
    Draw::glow(canvas, QColor::fromRgbF(0, 0, 0, 0.35), 12, {0, -4},
               [&] { canvas.icon(icon, r, d.into ? 0.85 : 1); });
}

} // namespace ChipDrawing
