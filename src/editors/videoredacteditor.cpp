/*
 * Joins the boxes drawn over a video with the time ranges shown on a strip below it, and saves a
 * copy with those boxes filled or blurred. Boxes live in the overlay and ranges in m_ranges,
 * matched by index alone, so whatever adds or removes one has to keep the other in line. Drawing,
 * deleting, dragging a range and the start and end buttons each change their list and then call
 * refresh(), which passes the result to the strip and repaints the overlay. Saving pairs the two
 * lists into redactions, builds a composition from them and hands it to the base editor.
 */
#include "editors/videoredacteditor.h"

#include "backends/media/films.h"
#include "editors/boxoverlay.h"
#include "editors/colorwell.h"
#include "editors/editorchild.h"
#include "editors/editorcontrols.h"
#include "editors/logging.h"
#include "editors/rangestrip.h"
#include "editors/spliteditor.h"
#include "editors/transport.h"
#include "editors/videoplayer.h"
#include "editors/videostage.h"
#include "ring/localization.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QHBoxLayout>
#include <QIcon>
#include <QPointer>
#include <QPushButton>
#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>
#include <cmath>

namespace {

// Looked up once and kept as a copy, because the constructor needs the title and size before its
// base class is built.
const EditorChild::Editor &entry()
{
    static const EditorChild::Editor editor = *EditorChild::editor(DropAction::videoRedact);
    return editor;
}

// The shortest range a new box gets, in seconds.
constexpr double shortestRange = 0.1;

} // namespace

// A new range runs from the playhead to the end of the film, but never shorter than shortestRange.
// In a film of 10 s, a box drawn at 4 gets 4 to 10, and one drawn at 9.95 gets 9.95 to 10.05, past
// the end rather than too short to see.
VideoRedactEditor::Range VideoRedactEditor::newRange(double now, double duration)
{
    return {now, std::max(duration, now + shortestRange)};
}

// The end is exclusive, as in VideoEdits::Redaction, so the editor shows a box at the same times
// as the saved copy hides it: 2 to 5 covers 2 but not 5.
bool VideoRedactEditor::active(const Range &range, double seconds)
{
    return range.first <= seconds && seconds < range.second;
}

QList<VideoEdits::Redaction> VideoRedactEditor::redactions(const QList<geo::Rect> &boxes, const QList<Range> &ranges)
{
    QList<VideoEdits::Redaction> result;
    // Stops at the shorter list, so a box without a range is left out.
    for (qsizetype i = 0; i < std::min(boxes.size(), ranges.size()); ++i)
        result << VideoEdits::Redaction{QRectF(boxes[i].minX(), boxes[i].minY(), boxes[i].width(), boxes[i].height()),
                                        ranges[i].first, ranges[i].second};
    return result;
}

VideoRedactEditor::VideoRedactEditor(const QString &source, const std::optional<QString> &into, Services services)
    : VideoEditor(source, into, L(entry().titleWord), entry().size, std::move(services))
{
    m_strip = new RangeStrip;
    m_strip->setFixedHeight(46);
    m_overlay = new BoxOverlay(BoxOverlay::Kind::redact);

    m_style = EditorControls::choices({L(QStringLiteral("Solid")), L(QStringLiteral("Blur"))}, [this](int) { styleChanged(); });
    m_color = new ColorWell(L(QStringLiteral("Box Colour")));
    m_color->setToolTip(L(QStringLiteral("The colour of solid boxes")));
    auto *start = new QPushButton(L(QStringLiteral("Start Here")));
    connect(start, &QPushButton::clicked, this, [this] { startHere(); });
    auto *end = new QPushButton(L(QStringLiteral("End Here")));
    connect(end, &QPushButton::clicked, this, [this] { endHere(); });
    auto *remove = new QPushButton(QIcon::fromTheme(QStringLiteral("edit-delete")), QString());
    if (remove->icon().isNull())
        remove->setText(L(QStringLiteral("Delete")));
    remove->setAccessibleName(L(QStringLiteral("Delete")));
    remove->setToolTip(L(QStringLiteral("Delete the picked box")));
    connect(remove, &QPushButton::clicked, this, [this] { deleteBox(); });
    m_save = EditorControls::primary(L(QStringLiteral("Save Redacted Copy")), [this] { saveRedacted(); });
    // Nothing to save until the film is open.
    m_save->setEnabled(false);
    connect(this, &VideoEditor::filmReady, m_save, [this] { m_save->setEnabled(true); });

    QPointer<VideoRedactEditor> self(this);
    // The overlay asks this by index. An index with no range yet counts as not shown, which
    // happens in drawn() between adding the box and adding its range.
    m_overlay->shown = [self](int i) {
        return self && i >= 0 && i < self->m_ranges.size() && active(self->m_ranges[i], self->now());
    };
    connect(m_overlay, &BoxOverlay::boxDrawn, this, [this](const geo::Rect &box) { drawn(box); });
    connect(m_overlay, &BoxOverlay::boxesChanged, this, [this] { boxesChanged(); });
    connect(m_overlay, &BoxOverlay::selectionChanged, this, [this] {
        // An emptied selection leaves m_picked alone: boxesChanged() needs the last real index to
        // know whose range to remove.
        if (const std::optional<int> picked = m_overlay->selected())
            m_picked = picked;
        refresh();
    });
    connect(transport(), &Transport::timeChanged, this, [this](double seconds) {
        m_strip->setPlayhead(seconds);
        // Which boxes are visible depends on the time, so the overlay repaints as the playhead
        // moves.
        m_overlay->update();
    });
    connect(m_strip, &ThumbnailStrip::seekRequested, this, [self](double seconds) {
        if (self)
            self->transport()->seek(seconds);
    });
    connect(m_strip, &RangeStrip::rangeRequested, this, [self](RangeStrip::Range range) {
        if (!self)
            return;
        const std::optional<int> i = self->m_overlay->selected();
        if (i && *i >= 0 && *i < self->m_ranges.size()) {
            self->m_ranges[*i] = range;
            self->refresh();
        }
    });

    auto *stripRow = new QWidget;
    auto *stripLayout = new QHBoxLayout(stripRow);
    stripLayout->setContentsMargins(14, 6, 14, 0);
    stripLayout->addWidget(m_strip);
    layout(m_overlay, {stripRow, EditorControls::bar({m_style, m_color, start, end, remove}, {m_save})});
    connect(m_color, &ColorWell::colorChanged, this, &VideoRedactEditor::styleChanged);
    // Run once by hand so the overlay has its fill and blur before the user touches a control.
    styleChanged();

    // The strip's duration at once, its thumbnails from a reader of the file's own, off the main thread.
    const std::optional<MediaProbe::Info> info = Films::engine().probe(source);
    const double duration = info && info->duration > 0 && std::isfinite(info->duration) ? info->duration : 0;
    m_strip->setDuration(duration);
    // Connected before the future is set, so the end of the work can't be missed.
    connect(&m_thumbnails, &QFutureWatcher<QList<QImage>>::finished, this,
            [this] { m_strip->setThumbnails(m_thumbnails.result()); });
    if (duration > 0)
        m_thumbnails.setFuture(QtConcurrent::run([path = source, duration] {
            return SplitEditor::frames(path, duration, SplitEditor::thumbnailCount);
        }));
    show();
}

VideoRedactEditor::~VideoRedactEditor()
{
    // Disconnected first so no result reaches an editor being torn down, then waited for, since
    // work started by QtConcurrent::run can't be cancelled.
    m_thumbnails.disconnect(this);
    m_thumbnails.waitForFinished();
}

QAbstractButton *VideoRedactEditor::styleChoice(int index) const
{
    const auto *group = m_style->findChild<QButtonGroup *>();
    return group ? group->button(index) : nullptr;
}

double VideoRedactEditor::now() const
{
    return transport()->now();
}

void VideoRedactEditor::drawn(const geo::Rect &box)
{
    QList<geo::Rect> boxes = m_overlay->boxes();
    boxes << box;
    // The box goes in before its range. If boxesChanged() runs in between, there are fewer ranges
    // than boxes and it removes nothing; the other way round it could drop the new range.
    m_overlay->setBoxes(boxes);
    m_ranges << newRange(now(), transport()->duration());
    m_overlay->setSelected(int(boxes.size()) - 1);
    refresh();
}

void VideoRedactEditor::boxesChanged()
{
    // A box deleted by key: the range of the box selected last goes with it.
    while (m_ranges.size() > m_overlay->boxes().size()) {
        const qsizetype at = m_picked && *m_picked >= 0 && *m_picked < m_ranges.size() ? *m_picked : m_ranges.size() - 1;
        m_ranges.removeAt(at);
        // The index is stale after the removal, so any further surplus range is taken from the
        // end.
        m_picked.reset();
    }
    refresh();
}

void VideoRedactEditor::refresh()
{
    m_strip->setRanges(m_ranges);
    m_strip->setSelected(m_overlay->selected());
    m_strip->update();
    m_overlay->update();
}

void VideoRedactEditor::styleChanged()
{
    const auto *group = m_style->findChild<QButtonGroup *>();
    // Id 1 is Blur, the second choice; without a button group the style is solid.
    const bool blur = group && group->checkedId() == 1;
    m_overlay->blur = blur;
    m_overlay->fill = m_color->color();
    m_color->setEnabled(!blur);
    m_overlay->update();
}

void VideoRedactEditor::startHere()
{
    const std::optional<int> i = m_overlay->selected();
    const double t = now();
    // The start must stay strictly before the end, so a range is never emptied. With 2 to 6, a
    // playhead at 6 only beeps, while 5 gives 5 to 6.
    if (!i || *i < 0 || *i >= m_ranges.size() || !(t < m_ranges[*i].second)) {
        beep();
        return;
    }
    m_ranges[*i].first = t;
    refresh();
}

void VideoRedactEditor::endHere()
{
    const std::optional<int> i = m_overlay->selected();
    const double t = now();
    // The mirror of startHere(): with 2 to 6, a playhead at 2 beeps and 3 gives 2 to 3, the frame
    // at 3 itself being left uncovered.
    if (!i || *i < 0 || *i >= m_ranges.size() || !(t > m_ranges[*i].first)) {
        beep();
        return;
    }
    m_ranges[*i].second = t;
    refresh();
}

void VideoRedactEditor::deleteBox()
{
    // The same path as the delete key: the overlay removes the box, and its range follows.
    if (!m_overlay->deleteSelected())
        beep();
}

void VideoRedactEditor::saveRedacted()
{
    if (isSaving())
        return;
    if (m_overlay->boxes().isEmpty()) {
        beep();
        return;
    }
    if (!isFilmReady())
        return;
    const VideoEdits::Style style = m_overlay->blur ? VideoEdits::Style::blur : VideoEdits::Style::solid;
    const QColor fill = m_color->color().toRgb();
    // Takes all boxes, including those not visible at the current time.
    const std::optional<Transcode::Composition> composition =
        VideoEdits::redacting(asset(), redactions(m_overlay->boxes(), m_ranges), style, fill);
    if (!composition) {
        qCWarning(lcEditors) << "no redaction can be made of" << source();
        fail();
        return;
    }
    save(*composition, QStringLiteral("redacted"));
}
