/*
 * Lets the user pick one part of a film and exports just that part. The strip and the transport
 * are tied both ways: a seek on the strip goes to the transport, whose time change then moves the
 * strip's playhead. A new range passes through setKept, which clamps it, shows it and switches the
 * Trim button. Nothing can be kept or saved until ready has run with a known duration.
 */
#include "editors/trimeditor.h"

#include "editors/editorchild.h"
#include "editors/editorcontrols.h"
#include "editors/logging.h"
#include "editors/rangestrip.h"
#include "editors/transport.h"
#include "editors/videoplayer.h"
#include "editors/videostage.h"
#include "ring/localization.h"

#include <QHBoxLayout>
#include <QPushButton>

#include <algorithm>

namespace {

const EditorChild::Editor &entry()
{
    static const EditorChild::Editor editor = *EditorChild::editor(DropAction::trim);
    return editor;
}

constexpr double shortest = 0.1;

} // namespace

TrimEditor::TrimEditor(const QString &source, const std::optional<QString> &into, Services services)
    : VideoEditor(source, into, L(entry().titleWord), entry().size, std::move(services), Sound::accepted)
{
    m_strip = new RangeStrip;
    m_strip->setFixedHeight(44);
    connect(m_strip, &ThumbnailStrip::seekRequested, this, [this](double seconds) { transport()->seek(seconds); });
    connect(m_strip, &RangeStrip::rangeRequested, this, [this](RangeStrip::Range range) { setKept(range); });
    connect(transport(), &Transport::timeChanged, m_strip, &ThumbnailStrip::setPlayhead);

    auto *row = new QWidget;
    auto *rowLayout = new QHBoxLayout(row);
    rowLayout->setContentsMargins(14, 10, 14, 0);
    rowLayout->addWidget(m_strip);

    m_cancel = new QPushButton(L(QStringLiteral("Cancel")));
    connect(m_cancel, &QPushButton::clicked, this, [this] { window()->close(); });
    m_trim = EditorControls::primary(L(QStringLiteral("Trim")), [this] { save(); });
    m_trim->setEnabled(false);
    layout(nullptr, {row, EditorControls::bar({}, {m_cancel, m_trim})});
    connect(this, &VideoEditor::filmReady, this, &TrimEditor::ready);
    show();
}

// Edges at 4 and 4.02 in a 10 second film become 4 and 4.1: the start stays and the end moves. A
// film of 0.05 seconds is shorter than the minimum, so it is kept whole.
TrimEditor::Range TrimEditor::clamped(Range range, double duration)
{
    if (!(duration > 0))
        return {0, 0};
    const double span = std::min(shortest, duration);
    // An edge that is not finite falls back to the film's own edge. The start stops one span short
    // of the end to leave room for the shortest part.
    double start = std::isfinite(range.first) ? std::clamp(range.first, 0.0, duration - span) : 0;
    double end = std::isfinite(range.second) ? std::clamp(range.second, 0.0, duration) : duration;
    if (end - start < span) {
        end = std::min(duration, start + span);
        start = end - span;
    }
    return {start, end};
}

void TrimEditor::setKept(Range range)
{
    if (!m_ready)
        return;
    m_kept = clamped(range, m_duration);
    m_strip->setRanges({m_kept});
    m_strip->setSelected(0);
    m_trim->setEnabled(trimsSomething());
}

bool TrimEditor::trimsSomething() const
{
    return m_ready && (m_kept.first > 0 || m_kept.second < m_duration);
}

void TrimEditor::ready()
{
    const double duration = filmDuration();
    if (!(duration > 0)) {
        qCWarning(lcEditors) << "nothing in" << source() << "can be trimmed: it has no duration";
        fail(QStringLiteral("unavailable"));
        return;
    }
    // Both members must be set before setKept, which ignores calls until m_ready and clamps to
    // m_duration.
    m_duration = duration;
    m_ready = true;
    m_strip->setDuration(duration);
    setKept({0, duration});
}

// The export takes a start and a length: a part from 2 to 5 seconds goes out as 2 and 3.
void TrimEditor::save()
{
    if (!trimsSomething() || isSaving())
        return;
    stage()->player().pause();
    const EditorOutputs::OutputType type = EditorOutputs::fileType(source());
    const QString destination = EditorWindow::destination(QStringLiteral("trimmed"), type.extension);
    beginSaving();
    // No stream copy: it would cut at key frames, so passthrough refuses a part and the export encodes it.
    exportCopy(TimeRange{m_kept.first, m_kept.second - m_kept.first}, destination, type.type, std::nullopt);
}
