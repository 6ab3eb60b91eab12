/*
 * Turns mouse gestures over a video picture into edits of a list of boxes, and paints them. A
 * press picks one state for m_drag (drawing, moving or resizing), each drag step works from what
 * that state recorded at the press, and the release clears it. Hit tests are done in view
 * coordinates and edits in video pixels, with toView() and toVideo() between the two. Without a
 * stage, or before the picture has a width, presses and painting do nothing.
 */
#include "editors/boxoverlay.h"

#include "editors/videostage.h"
#include "ring/brand.h"
#include "ring/localization.h"
#include "ringview/canvas/canvas.h"
#include "ringview/canvas/draw.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPalette>

#include <cmath>

namespace {

// How near a handle the pointer must be to take it, in points.
constexpr double handleReach = 7;
// The shortest side a resize makes, in video pixels.
constexpr double shortestSide = 16;
// A drawn box smaller than this either way is dropped.
constexpr double smallestDrawn = 4;

QColor accent()
{
    return Brand::accent(Brand::isDark());
}

geo::Rect clipped(const geo::Rect &r, QSizeF picture)
{
    return r.intersected(geo::Rect(0, 0, picture.width(), picture.height()));
}

} // namespace

BoxOverlay::BoxOverlay(Kind kind, QWidget *parent) : YUpView(parent), m_kind(kind)
{
    setAttribute(Qt::WA_TranslucentBackground);
    // Delete and Backspace reach keyPressEvent() only while the view has the focus.
    setFocusPolicy(Qt::ClickFocus);
}

void BoxOverlay::setBoxes(const QList<geo::Rect> &boxes)
{
    m_boxes = boxes;
    update();
}

void BoxOverlay::setSelected(std::optional<int> index)
{
    // The index is stored unchecked and the signal goes out even when it is unchanged;
    // editedIndex() and deleteSelected() do the range check.
    m_selected = index;
    update();
    emit selectionChanged();
}

QSizeF BoxOverlay::displaySize() const
{
    return stage ? stage->displaySize() : QSizeF(0, 0);
}

geo::Rect BoxOverlay::rect() const
{
    return stage ? stage->videoRect() : bounds();
}

double BoxOverlay::scale() const
{
    const QSizeF size = displaySize();
    // View units per video pixel: a 1920 wide picture shown 640 wide gives 1/3. The widths alone
    // decide it, and it serves both axes, so videoRect must keep the picture's proportions.
    return stage && size.width() > 0 ? rect().width() / size.width() : 1;
}

bool BoxOverlay::editable() const
{
    return stage && displaySize().width() > 0;
}

geo::Rect BoxOverlay::toView(const geo::Rect &b) const
{
    const geo::Rect r = rect();
    const double s = scale();
    return {r.minX() + b.minX() * s, r.minY() + b.minY() * s, b.width() * s, b.height() * s};
}

geo::Point BoxOverlay::toVideo(geo::Point p) const
{
    const geo::Rect r = rect();
    const double s = scale();
    const QSizeF size = displaySize();
    // Clamping lets a drag that leaves the picture carry on along its edge.
    return {std::clamp((p.x - r.minX()) / s, 0.0, size.width()), std::clamp((p.y - r.minY()) / s, 0.0, size.height())};
}

geo::Rect BoxOverlay::box(geo::Point a, geo::Point b)
{
    return {std::min(a.x, b.x), std::min(a.y, b.y), std::abs(a.x - b.x), std::abs(a.y - b.y)};
}

geo::Point BoxOverlay::point(Handle handle, const geo::Rect &r)
{
    switch (handle) {
    case Handle::bottomLeft: return {r.minX(), r.minY()};
    case Handle::bottom: return {r.midX(), r.minY()};
    case Handle::bottomRight: return {r.maxX(), r.minY()};
    case Handle::right: return {r.maxX(), r.midY()};
    case Handle::topRight: return {r.maxX(), r.maxY()};
    case Handle::top: return {r.midX(), r.maxY()};
    case Handle::topLeft: return {r.minX(), r.maxY()};
    case Handle::left: return {r.minX(), r.midY()};
    }
    return {};
}

geo::Rect BoxOverlay::moved(const geo::Rect &b, geo::Point by, QSizeF picture)
{
    // The offset is cut, not the box, so the size survives. A box from x = 100 to 300 moved by
    // -150 gets max(-150, -100) = -100 and stops at 0.
    const double dx = std::min(std::max(by.x, -b.minX()), picture.width() - b.maxX());
    const double dy = std::min(std::max(by.y, -b.minY()), picture.height() - b.maxY());
    return b.offsetBy(dx, dy);
}

std::optional<BoxOverlay::Handle> BoxOverlay::handleAt(const geo::Rect &rect, geo::Point p)
{
    for (const Handle handle : handles) {
        const geo::Point at = point(handle, rect);
        if (std::hypot(p.x - at.x, p.y - at.y) <= handleReach)
            return handle;
    }
    return std::nullopt;
}

geo::Rect BoxOverlay::handleMoved(const geo::Rect &b, Handle handle, geo::Point to, double shortest)
{
    double x1 = b.minX(), x2 = b.maxX(), y1 = b.minY(), y2 = b.maxY();
    switch (handle) {
    case Handle::bottomLeft: x1 = to.x; y1 = to.y; break;
    case Handle::bottom: y1 = to.y; break;
    case Handle::bottomRight: x2 = to.x; y1 = to.y; break;
    case Handle::right: x2 = to.x; break;
    case Handle::topRight: x2 = to.x; y2 = to.y; break;
    case Handle::top: y2 = to.y; break;
    case Handle::topLeft: x1 = to.x; y2 = to.y; break;
    case Handle::left: x1 = to.x; break;
    }
    // A side dragged past its opposite turns the box over instead of giving a negative size: with
    // sides at 100 and 200, the left one taken to 250 gives x = 200 and width 50.
    return geo::Rect(std::min(x1, x2), std::min(y1, y2), std::max(shortest, std::abs(x2 - x1)),
                     std::max(shortest, std::abs(y2 - y1)));
}

geo::Rect BoxOverlay::resized(const geo::Rect &b, Handle handle, geo::Point to, QSizeF picture,
                              std::optional<double> aspect)
{
    const geo::Rect r = handleMoved(b, handle, to, shortestSide);
    if (!aspect || !(*aspect > 0))
        return clipped(r, picture);
    // The top and bottom handles set the height and the width follows; the other handles, corners
    // included, set the width and the height follows.
    double width = r.width(), height = r.height();
    if (handle == Handle::bottom || handle == Handle::top)
        width = r.height() * *aspect;
    else
        height = r.width() / *aspect;
    // The edge or corner opposite the handle has to stay put once the ratio has changed a side.
    // With aspect 2 and a box spanning 100 to 300 by 100 to 200, taking bottomLeft to x = 200
    // gives 100 by 50, placed at x = 300 - 100 and y = 200 - 50, so the top right corner stays at
    // (300, 200).
    const bool bottomMoves = handle == Handle::bottomLeft || handle == Handle::bottom || handle == Handle::bottomRight;
    const bool leftMoves = handle == Handle::bottomLeft || handle == Handle::topLeft || handle == Handle::left;
    const double y = bottomMoves ? b.maxY() - height : r.minY();
    const double x = leftMoves ? b.maxX() - width : r.minX();
    // A result too large for the picture is refused whole, which puts back the box as it was at
    // the press.
    if (width > picture.width() || height > picture.height())
        return b;
    return clipped(geo::Rect(x, y, width, height), picture);
}

std::optional<int> BoxOverlay::editedIndex() const
{
    // A crop box is edited without being selected. For redactions the index is checked here
    // because setBoxes() can shorten the list and leave m_selected as it was.
    if (m_kind == Kind::crop)
        return m_boxes.isEmpty() ? std::nullopt : std::optional(0);
    if (m_selected && *m_selected >= 0 && *m_selected < m_boxes.size())
        return m_selected;
    return std::nullopt;
}

void BoxOverlay::press(geo::Point p)
{
    if (!editable())
        return;
    const geo::Point v = toVideo(p);
    // Handles come before box bodies, since they reach outside their box and may lie over a
    // neighbour. Testing in view coordinates keeps the reach the same at every zoom.
    if (const std::optional<int> target = editedIndex()) {
        if (const std::optional<Handle> handle = handleAt(toView(m_boxes[*target]), p)) {
            m_drag = Resizing{*handle, m_boxes[*target]};
            update();
            return;
        }
    }
    // Backwards, because draw() paints later boxes over earlier ones and the topmost should take
    // the press.
    for (int i = int(m_boxes.size()) - 1; i >= 0; --i) {
        if (!toView(m_boxes[i]).contains(p))
            continue;
        if (m_kind == Kind::redact && shown && !shown(i))
            continue;
        // selectionChanged is emitted before the box is read below, so its handlers must leave
        // index i valid.
        setSelected(i);
        m_drag = Moving{v, m_boxes[i]};
        update();
        return;
    }
    // A press on empty picture starts a new redaction; for a crop it starts nothing.
    if (m_kind == Kind::redact) {
        setSelected(std::nullopt);
        m_drag = Drawing{v, v};
    }
    update();
}

void BoxOverlay::drag(geo::Point p)
{
    const geo::Point v = toVideo(p);
    const QSizeF picture = displaySize();
    if (auto *drawing = std::get_if<Drawing>(&m_drag)) {
        drawing->current = v;
        update();
    } else if (const auto *moving = std::get_if<Moving>(&m_drag)) {
        const std::optional<int> index = editedIndex();
        // The list or the selection may have been changed from outside since the press.
        if (!index)
            return;
        // Uses the box and pointer from the press, not the last step, so a box stopped at an edge
        // does not drift from the pointer when it comes back.
        m_boxes[*index] = moved(moving->box, {v.x - moving->start.x, v.y - moving->start.y}, picture);
        update();
        emit boxesChanged();
        update();
    } else if (const auto *resizing = std::get_if<Resizing>(&m_drag)) {
        const std::optional<int> index = editedIndex();
        if (!index)
            return;
        m_boxes[*index] = resized(resizing->box, resizing->handle, v, picture, aspect);
        update();
        emit boxesChanged();
        update();
    }
}

void BoxOverlay::release()
{
    if (const auto *drawing = std::get_if<Drawing>(&m_drag)) {
        const geo::Rect r = box(drawing->start, drawing->current);
        // The new box is only announced, not added to m_boxes; it stays on screen if the receiver
        // hands it back through setBoxes(). The limit is in video pixels and strict, so a box
        // exactly 4 wide is dropped.
        if (r.width() > smallestDrawn && r.height() > smallestDrawn)
            emit boxDrawn(r);
    }
    m_drag = std::monostate{};
    update();
}

bool BoxOverlay::deleteSelected()
{
    if (m_kind != Kind::redact || !m_selected || *m_selected < 0 || *m_selected >= m_boxes.size())
        return false;
    m_boxes.removeAt(*m_selected);
    update();
    // Cleared after the removal and before boxesChanged, so handlers of either signal see the
    // shortened list with no stale index.
    setSelected(std::nullopt);
    emit boxesChanged();
    return true;
}

void BoxOverlay::mouseDown(geo::Point p)
{
    setFocus(Qt::MouseFocusReason);
    press(p);
}

void BoxOverlay::mouseDragged(geo::Point p)
{
    drag(p);
}

void BoxOverlay::mouseUp(geo::Point)
{
    release();
}

void BoxOverlay::keyPressEvent(QKeyEvent *event)
{
    // When nothing was deleted, the key goes on to the base class.
    if ((event->key() == Qt::Key_Delete || event->key() == Qt::Key_Backspace) && deleteSelected())
        return;
    YUpView::keyPressEvent(event);
}

void BoxOverlay::draw(Canvas &canvas)
{
    if (!editable())
        return;
    const QColor brand = accent();
    if (m_kind == Kind::crop && !m_boxes.isEmpty()) {
        QPainterPath outside = Draw::roundedRect(rect(), 0);
        outside.addPath(Draw::roundedRect(toView(m_boxes.first()), 0));
        // The crop box lies within both outlines, so the odd-even rule leaves it clear and dims
        // the rest of the picture.
        outside.setFillRule(Qt::OddEvenFill);
        canvas.fill(outside, Draw::white(0, 0.55));
    }
    for (int i = 0; i < m_boxes.size(); ++i) {
        const geo::Rect v = toView(m_boxes[i]);
        const bool emphasised = m_kind == Kind::crop || m_selected == i;
        // A redaction hidden now loses its fill but keeps an outline, fainter unless it is
        // selected, so it can still be found.
        const bool visible = !shown || shown(i);
        if (m_kind == Kind::redact && visible) {
            if (blur) {
                canvas.fill(Draw::roundedRect(v, 0), Draw::white(0.55, 0.75));
                // The label sits just under the box's top edge, as y runs up. A box narrower than
                // 10 would give a negative width, hence the floor of 0.
                Draw::text(canvas, L(QStringLiteral("Blur")), geo::Rect(v.minX() + 5, v.maxY() - 17, std::max(0.0, v.width() - 10), 14),
                           11, QFont::DemiBold, Qt::white, Qt::AlignLeft);
            } else {
                canvas.fill(Draw::roundedRect(v, 0), fill);
            }
        }
        const QPainterPath outline = Draw::roundedRect(v.insetBy(-0.5, -0.5), 0);
        const QColor stroke = emphasised ? brand : Draw::white(1, visible ? 0.7 : 0.35);
        if (emphasised) {
            canvas.stroke(outline, stroke, 2, {}, Qt::SquareCap);
            for (const Handle handle : handles) {
                const QPainterPath dot = Draw::circle(point(handle, v), 4.5);
                canvas.fill(dot, Qt::white);
                canvas.stroke(dot, brand, 1.5, {}, Qt::RoundCap);
            }
        } else {
            canvas.stroke(outline, stroke, 1, {4, 3}, Qt::FlatCap);
        }
    }
    // Painted last, so the box being drawn shows over those already there.
    if (const auto *drawing = std::get_if<Drawing>(&m_drag))
        canvas.fill(Draw::roundedRect(toView(box(drawing->start, drawing->current)), 0), Draw::withAlpha(brand, 0.3));
}
