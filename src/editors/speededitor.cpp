/*
 * Plays a film at a chosen speed and exports a copy at that speed. pick() is the one place that
 * changes m_picked, and it carries the choice to the button and the player; saveCopy() reads it
 * once when the export starts. The speed is set again when the film becomes ready, as the first
 * pick happens in the constructor.
 */
#include "editors/speededitor.h"

#include "editors/editorchild.h"
#include "editors/editorcontrols.h"
#include "editors/logging.h"
#include "editors/videoplayer.h"
#include "editors/videostage.h"
#include "ring/localization.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QLabel>
#include <QPushButton>

#include <cmath>

namespace {

const EditorChild::Editor &entry()
{
    static const EditorChild::Editor editor = *EditorChild::editor(DropAction::speed);
    return editor;
}

} // namespace

// The order matters: picker indices, m_picked and the first pick all count into this list, so
// index 3 means 2×.
const QList<float> SpeedEditor::speeds{0.25f, 0.5f, 1.5f, 2.f, 4.f};

SpeedEditor::SpeedEditor(const QString &source, const std::optional<QString> &into, Services services)
    : VideoEditor(source, into, L(entry().titleWord), entry().size, std::move(services), Sound::accepted)
{
    QStringList labels;
    for (float factor : speeds)
        labels << label(factor);
    m_picker = EditorControls::choices(labels, [this](int index) { pick(index); });
    m_save = EditorControls::primary(L(QStringLiteral("Save")), [this] { saveCopy(); });
    m_save->setEnabled(false);
    layout(nullptr, {EditorControls::bar({new QLabel(L(QStringLiteral("Speed"))), m_picker}, {m_save})});
    show();
    // The preview plays at the speed picked from the moment the movie can play.
    connect(this, &VideoEditor::filmReady, this, [this] {
        m_save->setEnabled(true);
        if (!isSaving())
            stage()->player().setRate(speed());
    });
    // Comes last because pick() looks for its button in m_picker, which must exist by then.
    pick(3);
}

QString SpeedEditor::label(float factor)
{
    QString text;
    if (factor == std::round(factor))
        text = QString::number(qlonglong(std::round(factor)));
    else
        // The fewest digits that read back as the same single-precision factor.
        for (int digits = 1; digits <= 9; ++digits) {
            // 0.25 does not read back from one digit but does from two, so the loop stops there.
            // Nine digits are enough for any single-precision value, so the loop always ends with
            // a match for finite factors.
            text = QString::number(double(factor), 'g', digits);
            if (text.toFloat() == factor)
                break;
        }
    return text + QChar(0x00D7);
}

QString SpeedEditor::suffix(float factor)
{
    return L(QStringLiteral("%@ speed"), label(factor).replace(QChar(0x00D7), u'x'));
}

QAbstractButton *SpeedEditor::choice(int index) const
{
    const auto *group = m_picker->findChild<QButtonGroup *>();
    return group ? group->button(index) : nullptr;
}

void SpeedEditor::pick(int index)
{
    if (index < 0 || index >= speeds.size())
        return;
    m_picked = index;
    // Marks the button as well, so that a pick made from code shows in the picker.
    if (QAbstractButton *button = choice(index))
        button->setChecked(true);
    // During a save the choice still changes, but the paused player is left alone.
    if (!isSaving())
        stage()->player().setRate(speeds[index]);
}

void SpeedEditor::saveCopy()
{
    if (isSaving() || !isFilmReady())
        return;
    stage()->player().pause();
    const EditorOutputs::OutputType type = EditorOutputs::fileType(source());
    // Copied by value into the export's setup below, so a speed picked while the save runs does
    // not alter it.
    const double factor = speed();
    const QString destination = EditorWindow::destination(suffix(speed()), type.extension);
    beginSaving();
    // Encoded again, never copied: every frame and sample moves.
    exportCopy(std::nullopt, destination, type.type,
               type.type == ContainerType::m4a ? ExportSession::Preset::appleM4A : ExportSession::Preset::highestQuality,
               [factor](ExportSession &session) { session.speed = factor; });
}
