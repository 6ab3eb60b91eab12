#pragma once

#include "editors/boxoverlay.h"
#include "editors/redaction.h"
#include "editors/yupview.h"

#include <QColor>
#include <QImage>
#include <QList>
#include <QUndoStack>

#include <functional>
#include <optional>
#include <set>
#include <variant>

// The view in which the user marks what to hide in a still picture: the picture fitted into the view with
// every box already burned in, an outline around each box, and gestures to draw, select, move, resize and
// delete boxes, every edit undoable. Boxes are kept in pixels of the full-size picture (origin bottom-left,
// y up), so the editor burns them into it unchanged. Main thread.
class RedactCanvas final : public YUpView {
    Q_OBJECT
public:
    using Style = Redaction::Style;
    enum class Tool { select, draw };
    // The grips of a box, and their order of drawing and hit-testing: the box overlay's.
    using Handle = BoxOverlay::Handle;
    enum class Gesture { none, drawing, moving, resizing };

    explicit RedactCanvas(const QImage &image, QWidget *parent = nullptr);

    const QImage &image() const { return m_image; }
    const QList<geo::Rect> &boxes() const { return m_boxes; }
    const std::set<int> &selection() const { return m_selection; }
    Tool tool() const { return m_tool; }
    void setTool(Tool tool);
    Style style = Style::solid;
    QColor fill = Qt::black;
    // The alert sound of a key that changes nothing.
    std::function<void()> beep = [] {};

    QUndoStack &undoStack() { return m_undo; }
    // Replaces the boxes and the selection as one undoable edit; undo restores `from` (else the boxes as they
    // are) with the selection as it is.
    void change(const QList<geo::Rect> &boxes, const std::set<int> &selection,
                const std::optional<QList<geo::Rect>> &from = std::nullopt);
    // Removes the selected boxes as one edit; beeps when none is selected.
    void deleteSelected();
    // The full-size picture with every box burned in; none when that fails.
    std::optional<QImage> rendered() const;

    // Where the picture lies in the view, and how many points a pixel of it takes.
    struct Fit {
        geo::Rect rect;
        double scale = 1;
    };
    Fit fitted() const;
    geo::Rect toView(const geo::Rect &box) const;
    // A point of the view in picture pixels, clamped to the picture.
    geo::Point toImage(geo::Point view) const;

    // The gestures, in view coordinates (the mouse and key handlers call them).
    void press(geo::Point p, bool shift = false);
    void drag(geo::Point p);
    void release();
    // True when the key was the canvas's.
    bool key(int key, Qt::KeyboardModifiers modifiers);
    Gesture gesture() const;
    // The boxes burned into the picture while a box is being drawn, the new one last.
    QList<geo::Rect> burned() const;

signals:
    // After every change of the boxes, the selection or a gesture.
    void boxesChanged();

protected:
    void draw(Canvas &canvas) override;
    void mouseDown(geo::Point p) override;
    void mouseDragged(geo::Point p) override { drag(p); }
    void mouseUp(geo::Point) override { release(); }
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    bool event(QEvent *event) override;

private:
    friend class BoxEdit;
    struct Drawing {
        geo::Point start, now;
    };
    struct Moving {
        geo::Point start;
        QList<geo::Rect> from;
    };
    struct Resizing {
        int index;
        Handle handle;
        QList<geo::Rect> from;
    };

    void set(const QList<geo::Rect> &boxes, const std::set<int> &selection);
    void changed();
    void updateCursor(geo::Point p);

    QImage m_image;
    QList<geo::Rect> m_boxes;
    std::set<int> m_selection;
    Tool m_tool = Tool::draw;
    std::variant<std::monostate, Drawing, Moving, Resizing> m_drag;
    bool m_shift = false;
    QUndoStack m_undo;
    // The picture scaled to the view's pixels, kept until that size changes.
    struct Preview {
        QSize size;
        QImage image;
    };
    std::optional<Preview> m_preview;
};
