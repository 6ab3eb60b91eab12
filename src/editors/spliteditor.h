#pragma once

#include "editors/videoeditor.h"

#include <QFutureWatcher>
#include <QImage>
#include <QList>

#include <optional>

class QLabel;
class QPushButton;
class SplitTimeline;

// The split editor's window: the movie on its stage with the transport, a strip of thumbnails with the
// split points under it, and "Add Split Here", "Clear" and "Save Clips". Saving writes one clip per part,
// "<name> (part 1).<ext>", "<name> (part 2).<ext>", …, each cut exactly; a cancelled or failed save leaves
// no clip behind.
class SplitEditor final : public VideoEditor {
    Q_OBJECT
public:
    SplitEditor(const QString &source, const std::optional<QString> &into, Services services);
    ~SplitEditor() override;

    const QList<double> &splits() const { return m_splits; }
    double duration() const { return m_duration; }
    bool isReady() const { return m_ready; }

    // Adds a split at the time shown; beeps and changes nothing where no split may go.
    void addSplit();
    void clearSplits();
    // Removes the split at `index` (a click on its handle).
    void removeSplit(int index);
    void saveClips();

    SplitTimeline *timeline() const { return m_timeline; }
    QPushButton *addButton() const { return m_add; }
    QPushButton *clearButton() const { return m_clear; }
    QPushButton *saveButton() const { return m_save; }
    QLabel *countLabel() const { return m_count; }

    // The split points with one more at `at` in a movie of `duration` seconds, in order; none when `at` is
    // within a tenth of a second of the start, the end or another split.
    static std::optional<QList<double>> added(const QList<double> &splits, double at, double duration);
    // The parts between the start, the split points in order and the end.
    static QList<TimeRange> parts(double duration, QList<double> splits);
    // The times of `count` thumbnails: the middles of as many equal slices.
    static QList<double> thumbnailTimes(double duration, int count);
    // The thumbnails at those times, at most 240 pixels a side, upright; the ones that cannot be made are left
    // out. Any thread.
    static QList<QImage> frames(const QString &path, double duration, int count);
    // The hint or the number of clips, and the Save button's title, for `splits` split points.
    static QString countText(qsizetype splits);
    static QString saveTitle(qsizetype splits);

    static constexpr int thumbnailCount = 12;

private:
    void ready(double duration);
    void update();
    void exportPart(qsizetype index);
    double shownTime() const;

    SplitTimeline *m_timeline = nullptr;
    QPushButton *m_add = nullptr;
    QPushButton *m_clear = nullptr;
    QPushButton *m_save = nullptr;
    QLabel *m_count = nullptr;
    QList<double> m_splits;
    double m_duration = 0;
    bool m_ready = false;
    QFutureWatcher<QList<QImage>> m_thumbnails;

    // The save in progress.
    QList<TimeRange> m_parts;
    EditorOutputs::OutputType m_type{};
    QStringList m_saved;
};
