/*
 * Cuts a film or a sound into consecutive clips at points the user sets. m_splits holds those
 * points in order, and each change to it is followed by update(), which brings the timeline, texts
 * and buttons in line. ready() must accept a duration before anything can be split. saveClips()
 * then freezes the parts and starts exportPart(), which exports one clip at a time and calls
 * itself for the next from the completion callback. Thumbnails are made on a worker and reach the
 * timeline through m_thumbnails.
 */
#include "editors/spliteditor.h"

#include "backends/media/films.h"
#include "editors/editorchild.h"
#include "editors/editorcontrols.h"
#include "editors/logging.h"
#include "editors/splittimeline.h"
#include "editors/transport.h"
#include "editors/videoplayer.h"
#include "editors/videostage.h"
#include "ring/localization.h"

#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QPalette>
#include <QPointer>
#include <QPushButton>
#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>
#include <cmath>

namespace {

const EditorChild::Editor &entry()
{
    static const EditorChild::Editor editor = *EditorChild::editor(DropAction::split);
    return editor;
}

// The least distance of a split from the ends and from another split.
constexpr double gap = 0.1;

} // namespace

SplitEditor::SplitEditor(const QString &source, const std::optional<QString> &into, Services services)
    : VideoEditor(source, into, L(entry().titleWord), entry().size, std::move(services), Sound::accepted)
{
    m_timeline = new SplitTimeline;
    m_timeline->setFixedHeight(64);
    connect(m_timeline, &ThumbnailStrip::seekRequested, this, [this](double seconds) {
        transport()->seek(seconds);
        // The playhead is moved directly and not only through timeChanged, since shownTime() reads
        // it when the player has no item.
        m_timeline->setPlayhead(seconds);
    });
    connect(m_timeline, &SplitTimeline::removeRequested, this, [this](int index) { removeSplit(index); });
    connect(transport(), &Transport::timeChanged, m_timeline, &ThumbnailStrip::setPlayhead);

    auto *row = new QWidget;
    auto *rowLayout = new QHBoxLayout(row);
    rowLayout->setContentsMargins(14, 10, 14, 0);
    rowLayout->addWidget(m_timeline);

    m_add = new QPushButton(QIcon::fromTheme(QStringLiteral("edit-cut")), L(QStringLiteral("Add Split Here")));
    connect(m_add, &QPushButton::clicked, this, [this] { addSplit(); });
    m_clear = new QPushButton(L(QStringLiteral("Clear")));
    connect(m_clear, &QPushButton::clicked, this, [this] { clearSplits(); });
    m_count = new QLabel;
    m_count->setForegroundRole(QPalette::PlaceholderText);
    m_save = EditorControls::primary(L(QStringLiteral("Save Clips")), [this] { saveClips(); });
    layout(nullptr, {row, EditorControls::bar({m_add, m_clear, m_count}, {m_save})});

    // The thumbnails come from a reader of the file's own, off the main thread, once the film is open.
    connect(&m_thumbnails, &QFutureWatcher<QList<QImage>>::finished, this, [this] {
        m_timeline->setThumbnails(m_thumbnails.result());
    });
    connect(this, &VideoEditor::filmReady, this, [this] {
        ready(filmDuration());
        // A refused duration leaves m_duration at 0, and no reader is started. The worker gets
        // copies and calls a static method, so it never touches the editor; this->source() is
        // spelled out because the constructor's parameter hides the method.
        if (m_duration > 0)
            m_thumbnails.setFuture(QtConcurrent::run([path = this->source(), duration = m_duration] {
                return frames(path, duration, thumbnailCount);
            }));
        update();
    });
    update();
    show();
}

SplitEditor::~SplitEditor()
{
    // Keeps a late finish from calling into an editor being torn down. The worker is not waited
    // for, as it holds only its own copies.
    m_thumbnails.disconnect(this);
}

void SplitEditor::ready(double duration)
{
    // Written as a negation so that NaN, for which every comparison is false, is refused along
    // with zero and negative values.
    if (!(duration > 0) || !std::isfinite(duration)) {
        qCWarning(lcEditors) << "no duration for" << source() << "; nothing can be split";
        return;
    }
    m_duration = duration;
    m_ready = true;
    m_timeline->setDuration(duration);
}

std::optional<QList<double>> SplitEditor::added(const QList<double> &splits, double at, double duration)
{
    // In a 10 s film this lets through times above 0.1 and below 9.9. A film of 0.2 s or less has
    // no place for a split, and NaN fails too.
    if (!(at > gap && at < duration - gap))
        return std::nullopt;
    return withMark(splits, at, gap);
}

QList<TimeRange> SplitEditor::parts(double duration, QList<double> splits)
{
    std::stable_sort(splits.begin(), splits.end());
    QList<double> edges{0};
    edges << splits << duration;
    QList<TimeRange> result;
    // Each neighbouring pair of edges gives a start and a length. Splits 7 and 3 in a 10 s film
    // make the edges 0, 3, 7, 10 and the parts 0+3, 3+4 and 7+3, so n splits give n + 1 parts that
    // leave no hole.
    for (qsizetype i = 0; i + 1 < edges.size(); ++i)
        result << TimeRange{edges[i], edges[i + 1] - edges[i]};
    return result;
}

QList<double> SplitEditor::thumbnailTimes(double duration, int count)
{
    QList<double> times;
    if (!(duration > 0) || !std::isfinite(duration))
        return times;
    // 12 thumbnails of a 24 s film fall at 1, 3, 5 and so on up to 23, which avoids the very first
    // and last instants.
    for (int i = 0; i < count; ++i)
        times << (i + 0.5) * duration / count;
    return times;
}

QList<QImage> SplitEditor::frames(const QString &path, double duration, int count)
{
    QList<QImage> images;
    const QList<double> times = thumbnailTimes(duration, count);
    if (times.isEmpty())
        return images;
    const std::unique_ptr<Films::Frames> reader = Films::engine().frames(path);
    if (!reader->isValid())
        return images; // a sound: no pictures
    reader->setBound({240, 240});
    // Failed pictures leave no blank entry, so the list can be shorter than `count` and an index
    // in it need not match the one in `times`.
    for (double time : times)
        if (std::optional<Films::Frames::Frame> frame = reader->seek(time); frame && !frame->image.isNull())
            images << frame->image;
    return images;
}

QString SplitEditor::countText(qsizetype splits)
{
    // One split already makes two clips, so no singular text is needed.
    if (splits == 0)
        return L(QStringLiteral("Play or click the strip, then Add Split Here."));
    return L(QStringLiteral("%@ clips"), QString::number(splits + 1));
}

QString SplitEditor::saveTitle(qsizetype splits)
{
    if (splits == 0)
        return L(QStringLiteral("Save Clips"));
    return L(QStringLiteral("Save %@ Clips"), QString::number(splits + 1));
}

double SplitEditor::shownTime() const
{
    const VideoPlayer &player = stage()->player();
    // A sound has no picture to show; its place is the strip's playhead.
    return player.hasItem() ? player.currentTime() : m_timeline->playhead();
}

void SplitEditor::addSplit()
{
    const std::optional<QList<double>> splits = m_ready && !isSaving() ? added(m_splits, shownTime(), m_duration)
                                                                      : std::nullopt;
    if (!splits) {
        beep();
        return;
    }
    m_splits = *splits;
    update();
}

void SplitEditor::clearSplits()
{
    m_splits.clear();
    update();
}

void SplitEditor::removeSplit(int index)
{
    // The index comes from the timeline, which update() gives the same list in the same order.
    if (index < 0 || index >= m_splits.size())
        return;
    m_splits.removeAt(index);
    update();
}

void SplitEditor::update()
{
    m_timeline->setSplits(m_splits);
    m_count->setText(countText(m_splits.size()));
    m_save->setText(saveTitle(m_splits.size()));
    // Clearing and removing stay possible during a save, so this button can change then;
    // saveClips() refuses a second start itself.
    m_save->setEnabled(m_ready && !m_splits.isEmpty());
    m_add->setEnabled(m_ready);
}

void SplitEditor::saveClips()
{
    // Before the film is ready there is nothing to cut yet (the button is off).
    if (!m_ready || m_splits.isEmpty() || isSaving())
        return;
    stage()->player().pause();
    // The parts and type are fixed now, so splits removed while the export runs do not change what
    // is written.
    m_parts = parts(m_duration, m_splits);
    m_type = EditorOutputs::fileType(source());
    m_saved.clear();
    beginSaving();
    exportPart(0);
}

void SplitEditor::exportPart(qsizetype index)
{
    // Reached only after the last part succeeded, as a failure or a cancel ends the chain in the
    // callback below.
    if (index == m_parts.size()) {
        done(true, m_saved);
        return;
    }
    const QString destination =
        EditorWindow::destination(L(QStringLiteral("part %@"), QString::number(index + 1)), m_type.extension);
    // Turns a part's progress into that of the whole save: the second of four parts, half done,
    // gives (1 + 0.5) / 4 = 0.375.
    const double count = double(m_parts.size());
    QPointer<SplitEditor> self(this);
    exportAsset(
        asset(), m_parts[index], destination, m_type.type, std::nullopt, {},
        [self, index, count](double fraction) {
            if (self)
                self->saving((double(index) + fraction) / count);
        },
        [self, index, destination](bool ok) {
            if (!self)
                return;
            // Recorded before the cancel check, so a clip finished just as the user cancels is
            // handed over with the rest.
            if (ok)
                self->m_saved << destination;
            if (ok && !self->cancelled()) {
                self->exportPart(index + 1);
                return;
            }
            // The clips written so far go with the one that failed: no part of a split stays behind alone.
            QStringList written = self->m_saved;
            // The failed clip's path is added too, since its export may have left something there.
            if (!ok)
                written << destination;
            if (!self->cancelled())
                qCWarning(lcEditors) << "part" << index + 1 << "of" << self->source() << "could not be saved";
            self->done(false, written);
        });
}
