/*
 * Shows a picture fitted into the view and lets boxes be drawn, selected, moved, resized and
 * deleted on it. Boxes are kept in picture pixels with y up, and toView() and toImage() convert
 * through fitted(). press() puts a gesture in m_drag, drag() applies it live, and release() makes
 * the result one undo step. Such edits go through change(), which pushes a BoxEdit that writes
 * boxes and selection back through set(); a change of the selection alone makes no undo step.
 */
#include "editors/redactcanvas.h"

#include "ring/brand.h"
#include "ringview/canvas/canvas.h"
#include "ringview/canvas/draw.h"

#include <QApplication>
#include <QKeyEvent>
#include <QCursor>
#include <QMouseEvent>
#include <QPalette>
#include <QUndoCommand>

#include <algorithm>
#include <cmath>

namespace {

// The margin around the picture, in points.
constexpr double inset = 16;
// How far outside a box a click still hits it, in points (a handle's reach is BoxOverlay's).
constexpr double hitSlop = 3;
// A drawn box must be larger than this both ways; a resize makes no side shorter than that, in picture pixels.
constexpr double smallestDrawn = 3;
constexpr double shortestSide = 4;

bool dark()
{
    return Brand::isDark();
}

} // namespace

// One edit of the boxes and the selection: redo puts the new state, undo the state before.
class BoxEdit final : public QUndoCommand {
public:
    BoxEdit(RedactCanvas *canvas, QList<geo::Rect> beforeBoxes, std::set<int> beforeSelection,
            QList<geo::Rect> afterBoxes, std::set<int> afterSelection)
        : m_canvas(canvas), m_beforeBoxes(std::move(beforeBoxes)), m_beforeSelection(std::move(beforeSelection)),
          m_afterBoxes(std::move(afterBoxes)), m_afterSelection(std::move(afterSelection))
    {
    }
    void redo() override { m_canvas->set(m_afterBoxes, m_afterSelection); }
    void undo() override { m_canvas->set(m_beforeBoxes, m_beforeSelection); }

private:
    // Not owned. The commands sit in the canvas's own undo stack.
    RedactCanvas *m_canvas;
    QList<geo::Rect> m_beforeBoxes;
    std::set<int> m_beforeSelection;
    QList<geo::Rect> m_afterBoxes;
    std::set<int> m_afterSelection;
};

RedactCanvas::RedactCanvas(const QImage &image, QWidget *parent) : YUpView(parent), m_image(image)
{
    setFocusPolicy(Qt::StrongFocus);
    // Moves must arrive with no button held too, as the cursor shape follows what lies under the
    // pointer.
    setMouseTracking(true);
}

void RedactCanvas::setTool(Tool tool)
{
    m_tool = tool;
    // Changing the tool moves no mouse, so the pointer's position is asked for to bring the cursor
    // up to date.
    updateCursor(fromWidget(mapFromGlobal(QCursor::pos())));
}

void RedactCanvas::set(const QList<geo::Rect> &boxes, const std::set<int> &selection)
{
    m_boxes = boxes;
    // Indices that do not fit the new boxes are dropped, so the selection set here points only at
    // boxes that exist.
    m_selection.clear();
    for (const int i : selection)
        if (i >= 0 && i < m_boxes.size())
            m_selection.insert(i);
    changed();
}

void RedactCanvas::changed()
{
    update();
    emit boxesChanged();
}

void RedactCanvas::change(const QList<geo::Rect> &boxes, const std::set<int> &selection,
                          const std::optional<QList<geo::Rect>> &from)
{
    // Pushing a command runs its redo() at once, and that is what applies the new state. After a
    // drag m_boxes already holds the result, so the caller passes the boxes from before it in
    // `from`; otherwise undo would change nothing.
    m_undo.push(new BoxEdit(this, from.value_or(m_boxes), m_selection, boxes, selection));
}

void RedactCanvas::deleteSelected()
{
    if (m_selection.empty()) {
        if (beep)
            beep();
        return;
    }
    QList<geo::Rect> kept;
    for (int i = 0; i < m_boxes.size(); ++i)
        if (!m_selection.contains(i))
            kept << m_boxes[i];
    // The indices of the kept boxes shift, so the selection is emptied rather than carried over.
    change(kept, {});
}

std::optional<QImage> RedactCanvas::rendered() const
{
    // Works on the full picture, hence the scale of 1, and on the finished boxes only; a box still
    // being drawn is not part of it.
    return Redaction::apply(m_image, m_boxes, 1, style, fill);
}

RedactCanvas::Fit RedactCanvas::fitted() const
{
    const geo::Rect area = bounds().insetBy(inset, inset);
    const double w = std::max(1, m_image.width()), h = std::max(1, m_image.height());
    // The smaller ratio makes both sides fit: an 800 by 400 picture in a 400 by 300 area gets
    // min(0.5, 0.75) = 0.5 and is shown 400 by 200, centred. The lower bound keeps the scale above
    // zero when the view is smaller than its margins, since toImage() divides by it.
    const double scale = std::max(1e-6, std::min(area.width() / w, area.height() / h));
    return {geo::Rect::centered(area.center(), {w * scale, h * scale}), scale};
}

geo::Rect RedactCanvas::toView(const geo::Rect &b) const
{
    const Fit f = fitted();
    // Both sides have y up, so scaling and shifting is enough and nothing is flipped.
    return {f.rect.minX() + b.minX() * f.scale, f.rect.minY() + b.minY() * f.scale, b.width() * f.scale,
            b.height() * f.scale};
}

geo::Point RedactCanvas::toImage(geo::Point v) const
{
    const Fit f = fitted();
    // A point in the margin goes to the nearest picture edge, so a box drawn past the border ends
    // at it. At a scale of 0.5, 100 points from the picture's left edge is pixel 200.
    return {std::clamp((v.x - f.rect.minX()) / f.scale, 0.0, double(m_image.width())),
            std::clamp((v.y - f.rect.minY()) / f.scale, 0.0, double(m_image.height()))};
}

RedactCanvas::Gesture RedactCanvas::gesture() const
{
    if (std::holds_alternative<Drawing>(m_drag))
        return Gesture::drawing;
    if (std::holds_alternative<Moving>(m_drag))
        return Gesture::moving;
    if (std::holds_alternative<Resizing>(m_drag))
        return Gesture::resizing;
    return Gesture::none;
}

QList<geo::Rect> RedactCanvas::burned() const
{
    QList<geo::Rect> all = m_boxes;
    // Moves and resizes are already in m_boxes; only the box being drawn lives in m_drag alone. It
    // is appended last, so the indices of the other boxes still match the selection.
    if (const auto *drawing = std::get_if<Drawing>(&m_drag))
        all << BoxOverlay::box(drawing->start, drawing->now);
    return all;
}

void RedactCanvas::press(geo::Point v, bool shift)
{
    const geo::Point at = toImage(v);
    m_drag = std::monostate{};
    const auto handleHit = [&]() -> bool {
        // Handles belong to a single selected box; with several selected, a press there goes on to
        // the box test.
        if (m_selection.size() != 1 || *m_selection.begin() >= m_boxes.size())
            return false;
        const int k = *m_selection.begin();
        const std::optional<Handle> handle = BoxOverlay::handleAt(toView(m_boxes[k]), v);
        // The copy of all the boxes is what each drag step starts from, so steps do not add up,
        // and what undo returns to.
        if (handle)
            m_drag = Resizing{k, *handle, m_boxes};
        return handle.has_value();
    };
    if (!handleHit()) {
        std::optional<int> hit;
        // Goes from the last box to the first, because later boxes are outlined over earlier ones:
        // where boxes 0 and 2 overlap, 2 is hit.
        for (int i = int(m_boxes.size()) - 1; i >= 0 && !hit; --i)
            if (toView(m_boxes[i]).insetBy(-hitSlop, -hitSlop).contains(v))
                hit = i;
        if (hit && shift) {
            // erase() returns 0 when the box was not selected, so this toggles it. No drag begins
            // with shift held.
            if (!m_selection.erase(*hit))
                m_selection.insert(*hit);
        } else if (hit) {
            // A press on a box that is already selected keeps the whole selection, so that several
            // boxes can be moved together.
            if (!m_selection.contains(*hit))
                m_selection = {*hit};
            m_drag = Moving{at, m_boxes};
        } else {
            m_selection.clear();
            if (m_tool == Tool::draw)
                m_drag = Drawing{at, at};
        }
    }
    changed();
}

void RedactCanvas::drag(geo::Point v)
{
    const geo::Point at = toImage(v);
    const double W = m_image.width(), H = m_image.height();
    if (auto *drawing = std::get_if<Drawing>(&m_drag)) {
        drawing->now = at;
    } else if (const auto *moving = std::get_if<Moving>(&m_drag)) {
        double dx = at.x - moving->start.x, dy = at.y - moving->start.y;
        // The offset is narrowed by each selected box in turn, so the group stops as one when its
        // first box meets the border. In a picture 100 wide, boxes at 10 to 20 and 70 to 90
        // dragged by 30 both move 10, as the second has no more room.
        for (const int i : m_selection) {
            if (i >= moving->from.size())
                continue;
            const geo::Rect &b = moving->from[i];
            dx = std::min(W - b.maxX(), std::max(-b.minX(), dx));
            dy = std::min(H - b.maxY(), std::max(-b.minY(), dy));
        }
        QList<geo::Rect> boxes = moving->from;
        for (const int i : m_selection)
            if (i < boxes.size())
                boxes[i] = boxes[i].offsetBy(dx, dy);
        m_boxes = boxes;
    } else if (const auto *resizing = std::get_if<Resizing>(&m_drag)) {
        if (resizing->index >= resizing->from.size())
            return;
        QList<geo::Rect> boxes = resizing->from;
        // Computed from the box as it was at the press, not from the last step, so a side held at
        // its shortest length grows again when the pointer comes back.
        boxes[resizing->index] = BoxOverlay::handleMoved(resizing->from[resizing->index], resizing->handle, at, shortestSide);
        m_boxes = boxes;
    } else {
        return;
    }
    changed();
}

void RedactCanvas::release()
{
    if (const auto *moving = std::get_if<Moving>(&m_drag)) {
        // A click that moved nothing leaves no undo step.
        if (m_boxes != moving->from)
            change(m_boxes, m_selection, moving->from);
    } else if (const auto *resizing = std::get_if<Resizing>(&m_drag)) {
        if (m_boxes != resizing->from)
            change(m_boxes, m_selection, resizing->from);
    } else if (const auto *drawing = std::get_if<Drawing>(&m_drag)) {
        const geo::Rect r = BoxOverlay::box(drawing->start, drawing->now);
        // Both sides must exceed the limit, so a plain click or a 3 by 50 sliver adds no box.
        if (r.width() > smallestDrawn && r.height() > smallestDrawn) {
            QList<geo::Rect> boxes = m_boxes;
            boxes << r;
            // Cleared before change(), which emits boxesChanged at once: burned() would otherwise
            // give the new box twice, from m_boxes and from the drag.
            m_drag = std::monostate{};
            change(boxes, {int(boxes.size()) - 1});
        }
    }
    m_drag = std::monostate{};
    // Repaints also when nothing was pushed, to take a discarded drawing off the screen.
    changed();
}

bool RedactCanvas::key(int key, Qt::KeyboardModifiers modifiers)
{
    if (modifiers & Qt::ControlModifier) {
        if (key == Qt::Key_A) {
            m_selection.clear();
            for (int i = 0; i < m_boxes.size(); ++i)
                m_selection.insert(i);
            // A selection made here skips change(), so undo does not step through it.
            changed();
            return true;
        }
        if (key == Qt::Key_Z) {
            if (modifiers & Qt::ShiftModifier)
                m_undo.redo();
            else
                m_undo.undo();
            return true;
        }
        return false;
    }
    switch (key) {
    case Qt::Key_Delete:
    case Qt::Key_Backspace:
        deleteSelected();
        return true;
    case Qt::Key_Escape:
        m_selection.clear();
        changed();
        return true;
    default:
        return false;
    }
}

void RedactCanvas::mouseDown(geo::Point p)
{
    setFocus(Qt::MouseFocusReason);
    press(p, m_shift);
}

void RedactCanvas::mousePressEvent(QMouseEvent *event)
{
    // Kept before the event is passed on, because mouseDown() is given only the point and needs to
    // know about shift.
    m_shift = event->modifiers() & Qt::ShiftModifier;
    YUpView::mousePressEvent(event);
}

void RedactCanvas::mouseMoveEvent(QMouseEvent *event)
{
    updateCursor(fromWidget(event->position()));
    YUpView::mouseMoveEvent(event);
}

void RedactCanvas::keyPressEvent(QKeyEvent *event)
{
    if (!key(event->key(), event->modifiers()))
        YUpView::keyPressEvent(event);
}

bool RedactCanvas::event(QEvent *event)
{
    // The window's shortcuts come first unless the canvas claims the key: Esc clears a selection before it
    // closes the window, and the editing keys are the canvas's.
    if (event->type() == QEvent::ShortcutOverride) {
        auto *press = static_cast<QKeyEvent *>(event);
        const bool control = press->modifiers() & Qt::ControlModifier;
        const int k = press->key();
        if ((k == Qt::Key_Escape && !control && !m_selection.empty()) || k == Qt::Key_Delete || k == Qt::Key_Backspace
            || (control && (k == Qt::Key_A || k == Qt::Key_Z))) {
            // An accepted ShortcutOverride makes Qt deliver the key as an ordinary press, which
            // then reaches keyPressEvent(). Escape is claimed only while something is selected, so
            // with an empty selection it stays with the window.
            event->accept();
            return true;
        }
    }
    return YUpView::event(event);
}

void RedactCanvas::updateCursor(geo::Point p)
{
    Qt::CursorShape shape = Qt::ArrowCursor;
    if (fitted().rect.contains(p) && m_tool == Tool::draw)
        shape = Qt::CrossCursor;
    // Tested after the tool, so the hand replaces the cross over a box, where a press takes the
    // box instead of drawing.
    for (const geo::Rect &b : m_boxes)
        if (toView(b).contains(p))
            shape = Qt::OpenHandCursor;
    if (cursor().shape() != shape)
        setCursor(shape);
}

void RedactCanvas::draw(Canvas &canvas)
{
    canvas.fill(Draw::roundedRect(bounds(), 0), palette().color(QPalette::Window));
    if (m_image.isNull())
        return;
    const Fit f = fitted();
    const double backing = devicePixelRatioF();
    // Measured in device pixels, so the preview stays sharp on scaled screens: 400 points at a
    // ratio of 2 make 800 pixels.
    const QSize size(std::max(1, int(std::floor(f.rect.width() * backing))),
                     std::max(1, int(std::floor(f.rect.height() * backing))));
    // Scaling the picture is done again only when the size changes; the boxes are burned into the
    // kept preview at each paint.
    if (!m_preview || m_preview->size != size) {
        const std::optional<QImage> small = Redaction::scaled(m_image, QSizeF(size));
        m_preview = Preview{size, small.value_or(m_image)};
    }
    const QList<geo::Rect> all = burned();
    // Taken from the preview actually made, so it is right as well when scaling failed and the
    // full picture stands in, where it is 1. A preview 800 wide of a picture 1600 wide gives 0.5,
    // and a box at x 100 lands at 50.
    const double p = double(m_preview->image.width()) / std::max(1, m_image.width());
    QList<geo::Rect> scaled;
    for (const geo::Rect &b : all)
        scaled << geo::Rect(b.minX() * p, b.minY() * p, b.width() * p, b.height() * p);
    const std::optional<QImage> shown = Redaction::apply(m_preview->image, scaled, p, style, fill);
    canvas.image(shown.value_or(m_image), f.rect);

    const QColor accent = Brand::accent(dark());
    for (int i = 0; i < all.size(); ++i) {
        // Half a point outside the box, so the line runs along its edge rather than over its
        // content.
        const QPainterPath outline = Draw::roundedRect(toView(all[i]).insetBy(-0.5, -0.5), 0);
        if (m_selection.contains(i))
            canvas.stroke(outline, accent, 2, {}, Qt::SquareCap);
        else
            canvas.stroke(outline, Draw::white(1, 0.7), 1, {4, 3}, Qt::FlatCap);
    }
    // The same condition as in press(), so handles are shown exactly when they can be grabbed.
    if (m_selection.size() == 1 && *m_selection.begin() < m_boxes.size()) {
        const geo::Rect v = toView(m_boxes[*m_selection.begin()]);
        for (const Handle handle : BoxOverlay::handles) {
            const QPainterPath dot = Draw::circle(BoxOverlay::point(handle, v), 4.5);
            canvas.fill(dot, Qt::white);
            canvas.stroke(dot, accent, 1.5, {}, Qt::RoundCap);
        }
    }
}
