#pragma once

#include "editors/exportsession.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QTimer>

#include <functional>
#include <memory>
#include <optional>

// An editor's export of a movie or sound file that falls back over presets: each preset in turn until one
// session completes, with its progress polled on the main thread. Main thread.
class PresetExport final : public QObject {
    Q_OBJECT
public:
    using Progress = std::function<void(double fraction)>;
    using Done = std::function<void(bool ok)>;
    using Configure = std::function<void(ExportSession &)>;
    using Preset = ExportSession::Preset;

    explicit PresetExport(ExportSessions sessions);
    ~PresetExport() override;

    // The presets tried in order: `preset` alone when given, else the streams copied first and then encoded
    // again (or, for M4A, the sound alone).
    static QList<Preset> presets(ContainerType type, std::optional<Preset> preset);

    // Exports `request` with each of `presets` in turn until one completes; a preset without a session or
    // whose session cannot write the type is passed over. `configure` sees each session before it starts;
    // `progress` and `done` are called on the main thread, `done` exactly once (false when every preset
    // failed or after a cancel).
    void start(const ExportSession::Request &request, const QList<Preset> &presets, const Configure &configure,
               const Progress &progress, const Done &done);
    // Cancels the session running; no further preset is tried.
    void cancel();
    // cancel(), then waits until the session has stopped.
    void stop();

private:
    void attempt(int index);

    ExportSessions m_sessions;
    ExportSession::Request m_request;
    QList<Preset> m_presets;
    Configure m_configure;
    Progress m_progress;
    Done m_done;
    bool m_cancelled = false;
    std::unique_ptr<ExportSession> m_exporting;
    std::unique_ptr<ExportSession> m_spent; // the session that just completed, let go at the next attempt
    QTimer m_progressTimer;
};
