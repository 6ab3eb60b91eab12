#pragma once

#include "editors/videoedits.h"
#include "editors/videoeditor.h"

#include <QColor>
#include <QFutureWatcher>
#include <QImage>
#include <QList>

#include <optional>
#include <utility>

class BoxOverlay;
class QAbstractButton;
class QPushButton;
class ColorWell;
class RangeStrip;

// The window of the videoRedact drop action: boxes drawn over the playing movie, each hiding its area as a
// solid colour or a blur during its own time range, shown and edited on a range strip under the transport;
// "Save Redacted Copy" writes "<name> (redacted).<ext>" with every box burned into the frames of its range.
class VideoRedactEditor final : public VideoEditor {
    Q_OBJECT
public:
    using Range = std::pair<double, double>;

    VideoRedactEditor(const QString &source, const std::optional<QString> &into, Services services);
    ~VideoRedactEditor() override;

    // The range a box drawn at `now` in a movie of `duration` seconds gets: to the end, and at least 0.1 s.
    static Range newRange(double now, double duration);
    // Whether a box of `range` hides its area at `seconds` (start inclusive, end exclusive).
    static bool active(const Range &range, double seconds);
    // The boxes and ranges paired index by index, as many as the shorter list.
    static QList<VideoEdits::Redaction> redactions(const QList<geo::Rect> &boxes, const QList<Range> &ranges);

    BoxOverlay *overlay() const { return m_overlay; }
    RangeStrip *strip() const { return m_strip; }
    const QList<Range> &ranges() const { return m_ranges; }
    QAbstractButton *styleChoice(int index) const;
    ColorWell *colorWell() const { return m_color; }
    QPushButton *saveButton() const { return m_save; }
    // The time the boxes are edited at: the player's.
    double now() const;

    void styleChanged();
    void startHere();
    void endHere();
    void deleteBox();
    void saveRedacted();

private:
    void drawn(const geo::Rect &box);
    void boxesChanged();
    void refresh();

    BoxOverlay *m_overlay = nullptr;
    RangeStrip *m_strip = nullptr;
    QList<Range> m_ranges;
    QWidget *m_style = nullptr;
    ColorWell *m_color = nullptr;
    QPushButton *m_save = nullptr;
    // The box selected last: the one a delete by key removed.
    std::optional<int> m_picked;
    QFutureWatcher<QList<QImage>> m_thumbnails;
};
