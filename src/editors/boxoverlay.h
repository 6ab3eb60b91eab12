#pragma once

#include "editors/yupview.h"

#include <QColor>
#include <QList>
#include <QPointer>

#include <functional>
#include <optional>
#include <variant>

class VideoStage;

// A transparent view over a stage on which the user draws, selects, moves and resizes boxes on the movie's
// picture: one crop box (with an optional fixed aspect ratio, everything outside it dimmed) or any number of
// redaction boxes (filled, or marked for blurring, and perhaps hidden at the current time). Boxes are kept in
// pixels of the picture as shown, origin at its bottom-left corner, y up, and mapped to the view through the
// stage's videoRect and displaySize; every change is reported through the callbacks.
class BoxOverlay final : public YUpView {
    Q_OBJECT
public:
    enum class Kind { crop, redact };
    enum class Handle { bottomLeft, bottom, bottomRight, right, topRight, top, topLeft, left };
    static constexpr Handle handles[] = {Handle::bottomLeft, Handle::bottom, Handle::bottomRight, Handle::right,
                                         Handle::topRight, Handle::top, Handle::topLeft, Handle::left};

    explicit BoxOverlay(Kind kind, QWidget *parent = nullptr);

    Kind kind() const { return m_kind; }
    QPointer<VideoStage> stage;

    const QList<geo::Rect> &boxes() const { return m_boxes; }
    void setBoxes(const QList<geo::Rect> &boxes);
    // Must index an existing box when set; a change redraws and then says selectionChanged.
    std::optional<int> selected() const { return m_selected; }
    void setSelected(std::optional<int> index);

    std::optional<double> aspect;
    std::function<bool(int index)> shown = [](int) { return true; };
    QColor fill = Qt::black;
    bool blur = false;

    // A box in video pixels as a rectangle in the view, and a point of the view in video pixels (clamped to
    // the picture).
    geo::Rect toView(const geo::Rect &box) const;
    geo::Point toVideo(geo::Point point) const;
    // The rectangle spanned by two points.
    static geo::Rect box(geo::Point a, geo::Point b);
    static geo::Point point(Handle handle, const geo::Rect &rect);
    // The handle of `rect` (view coordinates) within reach of `p`, the first in handles' order.
    static std::optional<Handle> handleAt(const geo::Rect &rect, geo::Point p);
    // `box` with the corner or side of `handle` taken to `to`, normalised, no side under `shortest`.
    static geo::Rect handleMoved(const geo::Rect &box, Handle handle, geo::Point to, double shortest);

    // The gestures, in view coordinates (the mouse handlers call them).
    void press(geo::Point p);
    void drag(geo::Point p);
    void release();
    // Removes the selected redaction box; false when there is none (or for the crop kind).
    bool deleteSelected();

    // The rectangle of a resize: `box` as it was at the press, dragged by `handle` to `to`, within a picture of
    // `picture` pixels, keeping `aspect` when given.
    static geo::Rect resized(const geo::Rect &box, Handle handle, geo::Point to, QSizeF picture,
                             std::optional<double> aspect);
    // `box` moved by `by`, stopped at the picture's edges.
    static geo::Rect moved(const geo::Rect &box, geo::Point by, QSizeF picture);

signals:
    // A box moved, resized or deleted.
    void boxesChanged();
    void selectionChanged();
    // A new box drawn by a drag (a redaction's), in video pixels.
    void boxDrawn(const geo::Rect &box);

protected:
    void draw(Canvas &canvas) override;
    void mouseDown(geo::Point p) override;
    void mouseDragged(geo::Point p) override;
    void mouseUp(geo::Point p) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    struct Drawing {
        geo::Point start, current;
    };
    struct Moving {
        geo::Point start;
        geo::Rect box;
    };
    struct Resizing {
        Handle handle;
        geo::Rect box;
    };

    geo::Rect rect() const;
    double scale() const;
    QSizeF displaySize() const;
    bool editable() const;
    std::optional<int> editedIndex() const;

    Kind m_kind;
    QList<geo::Rect> m_boxes;
    std::optional<int> m_selected;
    std::variant<std::monostate, Drawing, Moving, Resizing> m_drag;
};
