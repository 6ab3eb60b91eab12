/*
 * Runs ffmpeg as a child process and turns what it prints into signals. start() connects the
 * handlers before launching; readProgress() then parses standard output, while standard error is
 * gathered for the failure message. stop() only requests the end, which is known from finished(),
 * not from stop() returning. m_finished keeps the end from being reported twice.
 */
#include "platform/ffmpegscreenrecorder.h"

#include "platform/childprocess.h"
#include "platform/logging.h"

#include <QFile>
#include <QProcess>
#include <QTimer>

namespace platform {

FfmpegScreenRecorder::FfmpegScreenRecorder(QString display, QString program)
    : m_display(display.isEmpty() ? qEnvironmentVariable("DISPLAY") : std::move(display)), m_program(std::move(program))
{
}

FfmpegScreenRecorder::~FfmpegScreenRecorder()
{
    if (m_process && m_process->state() != QProcess::NotRunning) {
        // Cut off first, so that the waits below emit nothing from a recorder being destroyed.
        // They block for up to three seconds, then one more after the kill.
        m_process->disconnect(this);
        m_process->write("q");
        m_process->closeWriteChannel();
        if (!m_process->waitForFinished(3000)) {
            m_process->kill();
            m_process->waitForFinished(1000);
        }
    }
}

// An area of 1280x720 at (100, 50) on ":0" gives the size "1280x720" and the input ":0+100,50".
// Both sides must be even: libx264 refuses odd ones in yuv420p. The "file:" prefix keeps a colon
// in the name from being read as a protocol.
QStringList FfmpegScreenRecorder::arguments(const QString &display, const QString &file, const QRect &area, int fps)
{
    // The grab is timed by the display's clock; the encoder's fastest preset keeps up with a full-size
    // screen at 60 frames a second on a few cores, and the quality factor keeps text sharp.
    return {QStringLiteral("-hide_banner"), QStringLiteral("-loglevel"), QStringLiteral("error"),
            QStringLiteral("-nostats"), QStringLiteral("-progress"), QStringLiteral("pipe:1"),
            QStringLiteral("-stats_period"), QStringLiteral("0.1"),
            QStringLiteral("-y"),
            QStringLiteral("-f"), QStringLiteral("x11grab"), QStringLiteral("-draw_mouse"), QStringLiteral("1"),
            QStringLiteral("-framerate"), QString::number(fps),
            QStringLiteral("-video_size"), QStringLiteral("%1x%2").arg(area.width()).arg(area.height()),
            QStringLiteral("-i"), QStringLiteral("%1+%2,%3").arg(display).arg(area.x()).arg(area.y()),
            QStringLiteral("-c:v"), QStringLiteral("libx264"), QStringLiteral("-preset"), QStringLiteral("ultrafast"),
            QStringLiteral("-tune"), QStringLiteral("zerolatency"), QStringLiteral("-crf"), QStringLiteral("18"),
            QStringLiteral("-pix_fmt"), QStringLiteral("yuv420p"), QStringLiteral("-f"), QStringLiteral("mov"),
            QStringLiteral("file:") + file};
}

bool FfmpegScreenRecorder::start(const QString &file, const QRect &area, int fps)
{
    QFile::remove(file);
    m_process = new QProcess(this);
    connect(m_process, &QProcess::readyReadStandardOutput, this, &FfmpegScreenRecorder::readProgress);
    connect(m_process, &QProcess::readyReadStandardError, this,
            [this] { m_errors += m_process->readAllStandardError(); });
    // QProcess emits no finished() for a child that never started, so that case ends here; a crash
    // is left to the next handler.
    connect(m_process, &QProcess::errorOccurred, this, [this](QProcess::ProcessError error) {
        if (error != QProcess::FailedToStart || m_finished)
            return;
        m_finished = true;
        qCWarning(lcPlatform) << "the screen recorder did not start:" << m_process->errorString();
        emit failed(m_process->errorString());
        emit finished();
    });
    connect(m_process, &QProcess::finished, this, [this](int code, QProcess::ExitStatus status) {
        // Takes in output still unread, so the counts are final before finished() is emitted.
        readProgress();
        if (m_finished)
            return;
        m_finished = true;
        if (status != QProcess::NormalExit || code != 0) {
            // Without the trim, a closing newline would make the last section empty.
            const QString message = QString::fromLocal8Bit(m_errors).trimmed().section(u'\n', -1);
            qCWarning(lcPlatform) << "the screen recorder ended with" << code << message;
            emit failed(message.isEmpty() ? QStringLiteral("ffmpeg ended with status %1").arg(code) : message);
        }
        emit finished();
    });
    // A recorder left running after a kill of this process would film the screen for good.
    endWithThisProcess(*m_process);
    m_process->start(m_program, arguments(m_display, file, area, fps));
    // An empty program name fails within the call above: failed() and finished() have then been
    // emitted before false is returned.
    return m_process->state() != QProcess::NotRunning || !m_finished;
}

void FfmpegScreenRecorder::readProgress()
{
    // A read can end mid-line: "fra" waits in m_pending until "me=12" and its newline arrive.
    m_pending += m_process->readAllStandardOutput();
    qsizetype end;
    while ((end = m_pending.indexOf('\n')) >= 0) {
        const QByteArray line = m_pending.left(end).trimmed();
        m_pending.remove(0, end + 1);
        const qsizetype eq = line.indexOf('=');
        if (eq < 0)
            continue;
        const QByteArray key = line.left(eq);
        const QByteArray value = line.mid(eq + 1);
        // A progress line closes each report, so started() waits for the first report that counts
        // a frame. An out_time_us of 1500000 becomes 1.5 seconds.
        if (key == "frame")
            m_frames = value.toLongLong();
        else if (key == "drop_frames")
            m_dropped = value.toLongLong();
        else if (key == "out_time_us")
            m_seconds = double(value.toLongLong()) / 1e6;
        else if (key == "progress" && m_frames > 0 && !m_started) {
            m_started = true;
            emit started();
        }
    }
}

void FfmpegScreenRecorder::stop()
{
    if (!m_process || m_finished)
        return;
    m_process->write("q");
    m_process->closeWriteChannel();
    QTimer::singleShot(stopLimitMs, this, [this] {
        if (m_process->state() != QProcess::NotRunning) {
            qCWarning(lcPlatform) << "the screen recorder did not end in time; ending it";
            m_process->terminate();
            // The process is the timer's context, so p cannot dangle when this fires.
            QTimer::singleShot(2000, m_process, [p = m_process] { p->kill(); });
        }
    });
}

} // namespace platform
