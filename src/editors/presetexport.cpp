/*
 * Runs one export through a list of presets, a session at a time. start() stores the request and
 * calls attempt(0); a session that fails, cannot be made or cannot write the type leads to
 * attempt(index + 1), until one completes or the list ends.
 */
#include "editors/presetexport.h"

#include "editors/logging.h"

#include <QPointer>

PresetExport::PresetExport(ExportSessions sessions) : m_sessions(std::move(sessions))
{
    connect(&m_progressTimer, &QTimer::timeout, this, [this] {
        if (m_exporting && m_progress)
            m_progress(m_exporting->progress());
    });
    m_progressTimer.setInterval(100);
}

PresetExport::~PresetExport()
{
    stop();
}

QList<PresetExport::Preset> PresetExport::presets(ContainerType type, std::optional<Preset> preset)
{
    if (preset)
        return {*preset};
    return {Preset::passthrough, type == ContainerType::m4a ? Preset::appleM4A : Preset::highestQuality};
}

void PresetExport::start(const ExportSession::Request &request, const QList<Preset> &presets,
                         const Configure &configure, const Progress &progress, const Done &done)
{
    m_request = request;
    m_presets = presets;
    m_configure = configure;
    m_progress = progress;
    m_done = done;
    // A cancel of an earlier export would otherwise make attempt() report failure at once.
    m_cancelled = false;
    attempt(0);
}

void PresetExport::cancel()
{
    // The flag stays set, so when the cancelled session reports failure, attempt() ends with false
    // instead of trying the next preset.
    m_cancelled = true;
    if (m_exporting)
        m_exporting->cancel();
}

void PresetExport::stop()
{
    // Stopped first, so no progress is reported once the export is being given up.
    m_progressTimer.stop();
    cancel();
    if (m_exporting)
        m_exporting->wait();
}

void PresetExport::attempt(int index)
{
    // A copy keeps the callback alive while it runs, even if it starts another export or deletes
    // this object.
    const Done done = m_done;
    if (m_cancelled || index >= m_presets.size()) {
        if (done)
            done(false);
        return;
    }
    m_spent.reset();
    std::unique_ptr<ExportSession> session = m_sessions ? m_sessions(m_request.source, m_presets[index]) : nullptr;
    if (!session || !session->supportedFileTypes().contains(m_request.type)) {
        attempt(index + 1);
        return;
    }
    if (m_configure)
        m_configure(*session);
    m_exporting = std::move(session);
    m_progressTimer.start();
    QPointer<PresetExport> self(this);
    m_exporting->start(m_request, [self, index](bool completed) {
        if (!self)
            return;
        self->m_progressTimer.stop();
        self->m_spent = std::move(self->m_exporting);
        if (completed) {
            if (self->m_done)
                self->m_done(true);
            return;
        }
        qCInfo(lcEditors) << "export attempt" << index << "failed";
        self->attempt(index + 1);
    });
}
