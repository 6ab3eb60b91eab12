/*
 * Opens a film on a stage with a transport, tells the subclass when it can be edited, and exports
 * an edited copy. The player's loaded signal reaches filmLoaded through the event loop; that
 * settles the duration and either fails the window or emits filmReady. A subclass builds its
 * window with layout and waits for filmReady before it relies on the duration.
 */
#include "editors/videoeditor.h"

#include "backends/media/films.h"
#include "editors/boxoverlay.h"
#include "editors/logging.h"
#include "editors/transport.h"
#include "editors/videoplayer.h"
#include "editors/videostage.h"

#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

VideoEditor::VideoEditor(const QString &source, const std::optional<QString> &into, const QString &titleWord,
                         QSize size, Services services, Sound sound)
    : EditorWindow(source, into, titleWord, size, std::move(services)), m_sound(sound)
{
    m_stage = new VideoStage(source);
    m_transport = new Transport(m_stage->player());
    // Queued: the subclass has finished building its window before it hears that the film is ready, however
    // fast the player was.
    connect(&m_stage->player(), &VideoPlayer::loaded, this, &VideoEditor::filmLoaded, Qt::QueuedConnection);
    // Queued as well, so that fail is not called while a constructor is still running.
    connect(&m_stage->player(), &VideoPlayer::failed, this, [this] {
        qCWarning(lcEditors) << "the film" << this->source() << "can no longer be shown";
        fail(QStringLiteral("failed"));
    }, Qt::QueuedConnection);
}

void VideoEditor::filmLoaded()
{
    const VideoPlayer &player = m_stage->player();
    double duration = player.hasItem() ? player.duration() : 0;
    if (!player.hasItem() && m_sound == Sound::accepted) {
        // A sound has no picture for the stage, but it can still be cut or sped up.
        if (const std::optional<MediaProbe::Info> info = Films::engine().probe(source()); info && info->hasAudio())
            duration = info->duration;
    }
    // A film the player can show passes even without a usable duration, which then becomes 0, so a
    // subclass that needs a length must check for it.
    if (!player.hasItem() && !(duration > 0)) {
        qCWarning(lcEditors) << "nothing in" << source() << "can be shown or played";
        fail(QStringLiteral("unavailable"));
        return;
    }
    m_filmDuration = std::isfinite(duration) && duration > 0 ? duration : 0;
    m_filmReady = true;
    emit filmReady();
}

VideoEditor::~VideoEditor() = default;

void VideoEditor::layout(BoxOverlay *overlay, const QList<QWidget *> &controls)
{
    if (overlay) {
        overlay->setParent(m_stage);
        overlay->setGeometry(m_stage->rect());
        overlay->stage = m_stage;
        overlay->show();
        // The overlay sits in no layout, so it is resized here by hand. It is also the
        // connection's context, which ends the connection when the overlay is destroyed.
        connect(m_stage, &VideoStage::laidOut, overlay, [stage = m_stage, overlay] {
            overlay->setGeometry(stage->rect());
            overlay->update();
        });
    }
    auto *rows = new QWidget;
    auto *stack = new QVBoxLayout(rows);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(0);
    stack->addWidget(m_transport);
    for (QWidget *control : controls)
        stack->addWidget(control);
    EditorWindow::layout(m_stage, rows);
}

// With marks at 1 and 3 that must be 0.5 apart, adding 2 gives 1, 2, 3, while 3.2 gives none. A
// mark exactly 0.5 away is accepted.
std::optional<QList<double>> VideoEditor::withMark(const QList<double> &marks, double at, double apart)
{
    if (std::any_of(marks.begin(), marks.end(), [at, apart](double mark) { return std::abs(mark - at) < apart; }))
        return std::nullopt;
    QList<double> result = marks;
    result << at;
    std::stable_sort(result.begin(), result.end());
    return result;
}

EditorOutputs::OutputType VideoEditor::savedType(const QString &source)
{
    EditorOutputs::OutputType type = EditorOutputs::fileType(source);
    if (type.type == ContainerType::m4a)
        type = {ContainerType::mov, QStringLiteral("mov")};
    return type;
}

void VideoEditor::save(const Transcode::Composition &composition, const QString &suffix)
{
    m_stage->player().pause();
    const EditorOutputs::OutputType type = savedType(source());
    const QString destination = EditorWindow::destination(suffix, type.extension);
    beginSaving();
    // The composition is captured by value, so setting up the session does not depend on the
    // caller's object.
    exportCopy(std::nullopt, destination, type.type, ExportSession::Preset::highestQuality,
               [composition](ExportSession &session) { session.videoComposition = composition; });
}
