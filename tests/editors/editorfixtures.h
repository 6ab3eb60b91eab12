#pragma once

#include "backends/media/ffmpegfilms.h"
#include "backends/media/tempo.h"
#include "drop/resultnote.h"
#include "editors/editorwindow.h"
#include "editors/exportsession.h"
#include "platform/registry.h"

#include <QImage>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

namespace editorfixtures {

// A small H.264 film made with the system's ffmpeg: `fps` frames a second for `seconds`, a key frame every
// `gop` frames, B-frames, and a tone when `sound`. False when ffmpeg failed.
bool film(const QString &path, int fps = 10, double seconds = 4, int gop = 10, bool sound = true,
          const QString &size = QStringLiteral("320x240"));

// The editor children's film engine, installed for the life of a test class as the speed editor's child
// installs it at start (the sound stretched by FFmpeg's filters).
struct RealFilms {
    platform::ScopedService<Films::Engine> guard{std::make_unique<FFmpegFilms>(Tempo::make)};
};

// A picture whose every pixel differs from its neighbours, so that any change to it shows.
QImage noise(int width, int height);

// Notes that are recorded instead of shown.
class Notes final {
public:
    Notes();
    ResultNote &note() { return *m_note; }
    // Every note shown so far, with its Show files.
    QList<std::pair<QString, QStringList>> shown;

private:
    std::unique_ptr<ResultNote::Clock> m_clock;
    std::unique_ptr<ResultNote> m_note;
};

// An export session that does what the test says: the containers it writes, and whether it completes.
struct ScriptedSession final : public ExportSession {
    QList<ContainerType> types;
    bool completes = true;
    bool cancelled = false;
    std::function<void(bool)> completion;
    std::optional<Request> request;
    // Completes on the next turn of the event loop unless `hold` keeps it waiting for finish().
    bool hold = false;
    std::function<void()> onStart; // told when the frame starts it

    QList<ContainerType> supportedFileTypes() const override { return types; }
    void start(const Request &r, std::function<void(bool)> done) override;
    double progress() const override { return 0.5; }
    void cancel() override { cancelled = true; }
    void wait() override {}
    void finish(bool ok);
};

// The frame's services over recorded exits and a report file.
struct Child {
    QString report;                     // the report file's path
    std::optional<int> exitStatus;      // the first exit asked for
    QList<std::pair<ExportSession::Preset, ScriptedSession *>> made; // sessions in the order made, while they live
    QList<ExportSession::Preset> started; // the presets of the sessions started, kept after they are gone
    std::function<std::unique_ptr<ScriptedSession>(ExportSession::Preset)> session;

    EditorWindow::Services services();
    QString reportText() const;
};

} // namespace editorfixtures
