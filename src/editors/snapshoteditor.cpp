/*
 * Collects moments of a film in m_times, shows them as a tray of chips and writes each as a PNG.
 * addFrame() and removeFrame() change the list, then call update() for the texts and buttons and
 * rebuildTray() for the chips, so the tray follows the list's order. Thumbnails are read on a
 * worker and posted back to the main thread, where m_generation tells whether they still belong to
 * the tray shown. saveFrames() claims the file names first and then hands copies of the path and
 * moments to work off the main thread.
 */
#include "editors/snapshoteditor.h"

#include "editors/editorcontrols.h"
#include "editors/videoedits.h"
#include "backends/media/films.h"
#include "editors/editorchild.h"
#include "editors/logging.h"
#include "editors/transport.h"
#include "editors/videoplayer.h"
#include "editors/videostage.h"
#include "ring/brand.h"
#include "ring/localization.h"

#include <QApplication>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QHash>
#include <QIcon>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QToolButton>
#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>
#include <cmath>
#include <memory>

namespace {

// Looked up on first use and kept for later calls. The lookup is dereferenced unchecked, so
// DropAction::snapshot must have an entry.
const EditorChild::Editor &entry()
{
    static const EditorChild::Editor editor = *EditorChild::editor(DropAction::snapshot);
    return editor;
}

// Moments closer than this are one.
constexpr double nearest = 0.02;

// One collected moment in the tray: its thumbnail, the accent border and its time; a click goes there.
class FrameChip final : public QWidget {
public:
    // The chip knows nothing of the editor: it holds its time and two callbacks, one for the cross
    // and one for a press anywhere else on it.
    FrameChip(double time, std::function<void()> remove, std::function<void()> go)
        : m_time(time), m_go(std::move(go))
    {
        setFixedSize(132, 84);
        setCursor(Qt::PointingHandCursor);
        auto *cross = new QToolButton(this);
        cross->setAutoRaise(true);
        cross->setIcon(QIcon::fromTheme(QStringLiteral("window-close")));
        cross->setText(QStringLiteral("×"));
        cross->setToolTip(L(QStringLiteral("Remove")));
        cross->setAccessibleName(L(QStringLiteral("Remove")));
        cross->setGeometry(110, 2, 20, 20);
        QObject::connect(cross, &QToolButton::clicked, this, [remove = std::move(remove)] { remove(); });
    }
    double time() const { return m_time; }
    void setImage(const QImage &image)
    {
        m_image = image;
        update();
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QRectF r = QRectF(rect()).adjusted(1, 1, -1, -1);
        QPainterPath path;
        path.addRoundedRect(r, 8, 8);
        p.fillPath(path, Qt::black);
        if (!m_image.isNull()) {
            p.save();
            p.setClipPath(path);
            // The picture is fitted whole and centred, with black left around it. One of 240 by
            // 135 in the 130 by 82 frame becomes 130 by 73, leaving bands above and below.
            QSizeF size = m_image.size().scaled(r.size().toSize(), Qt::KeepAspectRatio);
            p.drawImage(QRectF(r.center() - QPointF(size.width(), size.height()) / 2, size), m_image);
            p.restore();
        }
        const bool dark = Brand::isDark();
        p.setPen(QPen(Brand::accent(dark), 2));
        p.drawPath(path);
        QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
        font.setPixelSize(11);
        font.setWeight(QFont::DemiBold);
        p.setFont(font);
        const QString text = Transport::clock(m_time);
        const QSizeF textSize = QFontMetricsF(font).size(Qt::TextSingleLine, text);
        const QRectF badge(6, height() - 6 - textSize.height() - 4, textSize.width() + 10, textSize.height() + 4);
        QPainterPath badgePath;
        badgePath.addRoundedRect(badge, 5, 5);
        p.fillPath(badgePath, QColor(0, 0, 0, 166));
        p.setPen(Qt::white);
        p.drawText(badge, Qt::AlignCenter, text);
    }
    void mousePressEvent(QMouseEvent *event) override
    {
        // The cross is a child widget that takes its own left presses, so removing a moment does
        // not also seek to it.
        if (event->button() == Qt::LeftButton)
            m_go();
    }

private:
    double m_time;
    std::function<void()> m_go;
    QImage m_image;
};

} // namespace

SnapshotEditor::SnapshotEditor(const QString &source, const std::optional<QString> &into, Services services)
    : VideoEditor(source, into, L(entry().titleWord), entry().size, std::move(services))
{
    m_add = new QPushButton(QIcon::fromTheme(QStringLiteral("camera-photo")), L(QStringLiteral("Add Frame")));
    connect(m_add, &QPushButton::clicked, this, [this] { addFrame(); });
    m_save = EditorControls::primary(L(QStringLiteral("Save Frames")), [this] { saveFrames(); });
    m_count = new QLabel;
    m_count->setForegroundRole(QPalette::PlaceholderText);

    m_tray = new QWidget;
    m_trayLayout = new QHBoxLayout(m_tray);
    m_trayLayout->setSpacing(8);
    m_trayLayout->setContentsMargins(14, 4, 14, 4);
    // The stretch stays last and pushes the chips to the left. rebuildTray() inserts in front of
    // it, and chips() passes over it because its layout item has no widget.
    m_trayLayout->addStretch();
    auto *scroll = new QScrollArea;
    scroll->setFixedHeight(96);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setWidgetResizable(true);
    scroll->setWidget(m_tray);
    scroll->viewport()->setAutoFillBackground(false);
    m_tray->setAutoFillBackground(false);

    layout(nullptr, {scroll, EditorControls::bar({m_add, m_count}, {m_save})});
    // Both buttons depend on isFilmReady(), so they are worked out again when the film opens; the
    // call below sets the state until then.
    connect(this, &VideoEditor::filmReady, this, [this] { update(); });
    update();
    show();
}

std::optional<QList<double>> SnapshotEditor::added(const QList<double> &times, double at)
{
    // Every comparison with NaN is false, so such a time could neither be ordered nor measured
    // against the moments collected.
    if (!std::isfinite(at))
        return std::nullopt;
    return withMark(times, at, nearest);
}

QString SnapshotEditor::countText(qsizetype frames)
{
    if (frames == 0)
        return L(QStringLiteral("Play or scrub to a moment, then Add Frame."));
    if (frames == 1)
        return L(QStringLiteral("1 frame"));
    return L(QStringLiteral("%@ frames"), QString::number(frames));
}

QString SnapshotEditor::saveTitle(qsizetype frames)
{
    if (frames > 1)
        return L(QStringLiteral("Save %@ Frames"), QString::number(frames));
    return L(QStringLiteral("Save Frame"));
}

// Chip i stands for m_times[i], because rebuildTray() inserts them in that order; the thumbnails
// find their chip by this index.
QList<QWidget *> SnapshotEditor::chips() const
{
    QList<QWidget *> result;
    for (int i = 0; i < m_trayLayout->count(); ++i)
        if (QWidget *widget = m_trayLayout->itemAt(i)->widget())
            result << widget;
    return result;
}

void SnapshotEditor::addFrame()
{
    // One empty result covers all three refusals: a save is running, the film is not open yet, or
    // the moment is too close to one collected.
    const std::optional<QList<double>> times =
        isSaving() || !isFilmReady() ? std::nullopt : added(m_times, transport()->now());
    if (!times) {
        beep();
        return;
    }
    m_times = *times;
    update();
    rebuildTray();
}

void SnapshotEditor::removeFrame(double time)
{
    // Exact comparison of doubles works here because the chip hands back an unchanged copy of the
    // value it was made from.
    m_times.removeAll(time);
    update();
    rebuildTray();
}

void SnapshotEditor::update()
{
    m_count->setText(countText(m_times.size()));
    m_save->setText(saveTitle(m_times.size()));
    // A running save is not considered here; addFrame() and saveFrames() check isSaving()
    // themselves.
    m_save->setEnabled(isFilmReady() && !m_times.isEmpty());
    m_add->setEnabled(isFilmReady());
}

void SnapshotEditor::rebuildTray()
{
    // Deleting a widget also takes it out of its layout. chips() returned a separate list, so the
    // loop is not disturbed by that.
    for (QWidget *chip : chips())
        delete chip;
    // Raised before the empty check, so that clearing the tray also outdates a worker still
    // reading. If moment 0 of three is removed, a late picture for index 1 would otherwise land on
    // the chip of the former moment 2.
    const quint64 generation = ++m_generation;
    if (m_times.isEmpty())
        return;
    // The worker only carries this pointer along; it is tested and followed on the main thread,
    // where the editor lives and may have been closed meanwhile.
    QPointer<SnapshotEditor> self(this);
    QList<FrameChip *> made;
    for (qsizetype i = 0; i < m_times.size(); ++i) {
        const double t = m_times[i];
        auto *chip = new FrameChip(
            t,
            [self, t] {
                if (self)
                    self->removeFrame(t);
            },
            [self, t] {
                if (self)
                    self->transport()->seek(t);
            });
        m_trayLayout->insertWidget(int(i), chip);
        made << chip;
    }
    // The thumbnails come from a reader of their own, off the main thread; a newer tray drops them.
    (void)QtConcurrent::run([self, generation, path = source(), times = m_times] {
        const std::unique_ptr<Films::Frames> reader = Films::engine().frames(path);
        reader->setBound({240, 240});
        for (qsizetype i = 0; i < times.size(); ++i) {
            // A moment that cannot be read is passed over, and its chip stays black with its time.
            // The index still counts on, so later pictures reach the right chips.
            std::optional<Films::Frames::Frame> frame = reader->isValid() ? reader->seek(times[i]) : std::nullopt;
            if (!frame)
                continue;
            // Posted through qApp, which lives on the main thread and outlasts the editor, so the
            // call needs no living editor to be delivered.
            QMetaObject::invokeMethod(qApp, [self, generation, i, image = frame->image] {
                if (!self || self->m_generation != generation)
                    return;
                const QList<QWidget *> shown = self->chips();
                // The cast holds because rebuildTray() puts nothing but FrameChip widgets into
                // this layout.
                if (i < shown.size())
                    static_cast<FrameChip *>(shown[i])->setImage(image);
            });
        }
    });
}

void SnapshotEditor::saveFrames()
{
    if (m_times.isEmpty() || isSaving() || !isFilmReady())
        return;
    stage()->player().pause();
    beginSaving();
    // Every still's name is claimed here, on the main thread, before the work starts; the work takes them in
    // order by their suffix, and the ones it does not write are given back.
    auto names = std::make_shared<QHash<QString, QStringList>>();
    QStringList claimed;
    // Moments may lie only little more than 0.02 s apart, so two can share a stamp, such as 12.31
    // and 12.34 when both read 12.3s. Each suffix therefore keeps a list of paths instead of one.
    for (double t : m_times) {
        const QString suffix = L(QStringLiteral("at %@"), VideoEdits::stamp(t));
        const QString path = destination(suffix, QStringLiteral("png"));
        (*names)[suffix] << path;
        claimed << path;
    }
    QPointer<EditorWindow> self(this);
    saveOffThread([self, names, path = source(), times = m_times] {
        // The main thread does not touch the names again after this hand-over, so the shared hash
        // needs no lock. A suffix with no path left yields an empty string.
        const QStringList written = VideoEdits::frames(
            path, times,
            [names](const QString &suffix) { return (*names)[suffix].isEmpty() ? QString() : (*names)[suffix].takeFirst(); },
            [self](double fraction) { tellSaving(self, fraction); });
        // Only a save that wrote nothing at all is logged; a partial one returns the paths it did
        // write.
        if (written.isEmpty())
            qCWarning(lcEditors) << "no still of" << path << "could be saved";
        return written;
    }, claimed);
}
