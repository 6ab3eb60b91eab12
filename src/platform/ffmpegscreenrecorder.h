#pragma once

#include "platform/ffmpegprogram.h"
#include "platform/screenrecorder.h"

#include <QByteArray>

class QProcess;

namespace platform {

// The screen recorder as an ffmpeg child grabbing the X display (x11grab, the pointer drawn in) and
// encoding H.264 into a QuickTime file. Its progress report (on its standard output) tells when the first
// frame was encoded; stop() asks it to end the way a user would, with "q" on its standard input, and ends
// it when it has not ended `stopLimitMs` later. The frames it wrote and dropped are kept for the caller.
class FfmpegScreenRecorder final : public ScreenRecorder {
    Q_OBJECT
public:
    static constexpr int stopLimitMs = 10000;

    // `display`: the X display name to grab ("" takes $DISPLAY); `program`: the ffmpeg to run.
    explicit FfmpegScreenRecorder(QString display = {}, QString program = ffmpegProgram());
    ~FfmpegScreenRecorder() override;

    bool start(const QString &file, const QRect &area, int framesPerSecond) override;
    void stop() override;

    // The argument vector of a recording (for tests and for the benchmark).
    static QStringList arguments(const QString &display, const QString &file, const QRect &area, int framesPerSecond);
    // What the progress report said last: frames written, frames dropped, seconds of film.
    qint64 frames() const { return m_frames; }
    qint64 dropped() const { return m_dropped; }
    double seconds() const { return m_seconds; }

private:
    void readProgress();

    QString m_display;
    QString m_program;
    QProcess *m_process = nullptr;
    QByteArray m_pending;
    QByteArray m_errors;
    bool m_started = false;
    bool m_finished = false;
    qint64 m_frames = 0;
    qint64 m_dropped = 0;
    double m_seconds = 0;
};

} // namespace platform
