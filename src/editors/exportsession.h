#pragma once

#include "backends/media/transcodeplan.h"

#include <QList>
#include <QObject>
#include <QString>

#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <thread>

// The containers an editor writes.
enum class ContainerType { mp4, m4v, m4a, mov };

// A part of a movie, in seconds.
struct TimeRange {
    double start = 0;
    double duration = 0;
    friend bool operator==(const TimeRange &, const TimeRange &) = default;
};

// One export of a movie file into a new file, in one of three ways (presets): the streams copied as they
// are, the sound alone as AAC, or everything encoded again at high quality (H.264 and AAC). The work runs on
// a thread of its own; the output is written beside the destination and moved onto it only when complete,
// so a failed or cancelled export leaves the destination as it was (absent, or the empty file that claims
// its name).
class ExportSession {
public:
    enum class Preset { passthrough, appleM4A, highestQuality };

    struct Request {
        QString source;
        QString output;
        ContainerType type = ContainerType::mov;
        std::optional<TimeRange> range;
    };

    virtual ~ExportSession() = default;

    // The containers this preset writes.
    virtual QList<ContainerType> supportedFileTypes() const = 0;
    // Starts the work; `completion` hears on the main thread whether the output is complete, exactly once,
    // unless the session is destroyed first.
    virtual void start(const Request &request, std::function<void(bool completed)> completion) = 0;
    // The share done, 0 to 1. Any thread.
    virtual double progress() const = 0;
    // Asks the work to stop; it then completes with false.
    virtual void cancel() = 0;
    // Blocks until the work has stopped and cleaned up after itself.
    virtual void wait() = 0;

    // What an editor may set before the start: the pictures drawn over every frame (encoding presets only).
    std::optional<Transcode::Composition> videoComposition;
    // And how many times as fast every track plays in the copy, the sound's pitch kept (encoding presets only).
    double speed = 1;
};

// Makes the session of a preset for a source file; none when that preset cannot read it.
using ExportSessions = std::function<std::unique_ptr<ExportSession>(const QString &source, ExportSession::Preset)>;

// The sessions over the media layer.
class MediaExportSession final : public ExportSession {
public:
    explicit MediaExportSession(Preset preset);
    ~MediaExportSession() override;

    static std::unique_ptr<ExportSession> make(const QString &source, Preset preset);

    QList<ContainerType> supportedFileTypes() const override;
    void start(const Request &request, std::function<void(bool)> completion) override;
    double progress() const override { return m_progress.load(); }
    void cancel() override { m_stop = true; }
    void wait() override;

private:
    bool run(const Request &request);

    Preset m_preset;
    std::atomic<double> m_progress{0};
    std::atomic<bool> m_stop{false};
    std::thread m_thread;
    // Receives the completion on the main thread; gone with the session, so a late one is dropped.
    std::unique_ptr<QObject> m_receiver;
};
