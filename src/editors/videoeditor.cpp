#include "editors/videoeditor.h"

#include "editors/boxoverlay.h"
#include "editors/transport.h"
#include "editors/videoplayer.h"
#include "editors/videostage.h"

#include <QVBoxLayout>

VideoEditor::VideoEditor(const QString &source, const std::optional<QString> &into, const QString &titleWord,
                         QSize size, Services services)
    : EditorWindow(source, into, titleWord, size, std::move(services))
{
    m_stage = new VideoStage(source);
    m_transport = new Transport(m_stage->player());
}

VideoEditor::~VideoEditor() = default;

void VideoEditor::layout(BoxOverlay *overlay, const QList<QWidget *> &controls)
{
    if (overlay) {
        overlay->setParent(m_stage);
        overlay->setGeometry(m_stage->rect());
        overlay->stage = m_stage;
        overlay->show();
        m_stage->onLayout = [stage = m_stage, overlay] {
            overlay->setGeometry(stage->rect());
            overlay->update();
        };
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

EditorWindow::OutputType VideoEditor::savedType(const QString &source)
{
    OutputType type = fileType(source);
    if (type.type == ContainerType::m4a)
        type = {ContainerType::mov, QStringLiteral("mov")};
    return type;
}

void VideoEditor::save(const Transcode::Composition &composition, const QString &suffix)
{
    m_stage->player().pause();
    const OutputType type = savedType(source());
    const QString destination = EditorWindow::destination(suffix, type.extension);
    beginSaving();
    QPointer<VideoEditor> self(this);
    exportAsset(
        asset(), std::nullopt, destination, type.type, ExportSession::Preset::highestQuality,
        [composition](ExportSession &session) { session.videoComposition = composition; },
        [self](double fraction) {
            if (self)
                self->saving(fraction);
        },
        [self, destination](bool ok) {
            if (self)
                self->done(ok, {destination});
        });
}
