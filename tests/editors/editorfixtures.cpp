/*
 * Makes test films and pictures, and supplies recording services for the editors under test. Notes
 * runs a real ResultNote over a clock that never fires and surfaces that write down finished
 * notes. Child hands an editor window callbacks that keep the first exit status and the sessions
 * made and started. A ScriptedSession stores its completion in start() and delivers it through
 * finish(), either on the next turn of the event loop or when the test calls it. The callbacks
 * capture their owner, so a Notes or Child must outlive what it serves and must not move.
 */
#include "editorfixtures.h"

#include "../convert/mediafixtures.h"

#include <QFile>
#include <QTimer>
#include <QWidget>

namespace editorfixtures {

bool film(const QString &path, int fps, double seconds, int gop, bool sound, const QString &size)
{
    QStringList arguments{"-f", "lavfi", "-i",
                          QStringLiteral("testsrc2=size=%1:rate=%2:duration=%3").arg(size).arg(fps).arg(seconds)};
    if (sound)
        arguments << QStringList{"-f", "lavfi", "-i", QStringLiteral("sine=frequency=440:sample_rate=48000:duration=%1").arg(seconds), "-ac", "2"};
    // Equal -g and -keyint_min with scene cuts off give key frames at a fixed distance: by default
    // 40 frames, with key frames at 0, 10, 20 and 30.
    arguments << QStringList{"-c:v", "libx264", "-preset", "ultrafast", "-tune", "zerolatency", "-bf", "2", "-g",
                             QString::number(gop), "-keyint_min", QString::number(gop), "-sc_threshold", "0", "-pix_fmt", "yuv420p"};
    // zerolatency turns B-frames off; they are wanted, so the tune goes and the B-frames stay.
    arguments.removeAll(QStringLiteral("-tune"));
    arguments.removeAll(QStringLiteral("zerolatency"));
    if (sound)
        arguments << QStringList{"-c:a", "aac"};
    // The output path goes last, as ffmpeg expects, and after the removals above, which drop every
    // argument equal to those words.
    arguments << path;
    return fixtures::ffmpeg(arguments);
}

// The seed is fixed, so each call with the same size gives the same picture. Red and green are
// pseudo-random and could repeat, but blue changes by 7 from one column to the next and by 3 from
// one row to the next, so neighbours differ even then.
QImage noise(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    quint32 seed = 12345;
    for (int y = 0; y < height; ++y) {
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < width; ++x) {
            seed = seed * 1664525u + 1013904223u;
            line[x] = qRgb(int(seed >> 24), int((seed >> 16) & 0xff), (x * 7 + y * 3) & 0xff);
        }
    }
    return image;
}

namespace {

// Callbacks are dropped, so nothing that waits for a delay happens: results do not expire while a
// test looks at them. The ids still differ from one another.
class NeverClock final : public ResultNote::Clock {
public:
    int after(double, std::function<void()>) override { return ++m_count; }
    void cancel(int) override {}

private:
    int m_count = 0;
};

class RecordingSurface final : public ResultNote::Surface {
public:
    explicit RecordingSurface(Notes *notes) : m_notes(notes) {}
    geo::Size labelSize(const QString &) override { return {200, 16}; }
    void present(const ResultNote::Content &content, const geo::Rect &) override
    {
        // Working states are left out, and each present() of a result adds an entry.
        if (!content.working)
            m_notes->shown.append({content.text, content.files});
    }
    void close() override {}

private:
    Notes *m_notes;
};

} // namespace

Notes::Notes() : m_clock(std::make_unique<NeverClock>())
{
    ResultNote::Services s;
    s.clock = m_clock.get();
    s.makeSurface = [this](ResultNote::Events) { return std::unique_ptr<ResultNote::Surface>(new RecordingSurface(this)); };
    s.area = [](geo::Point) { return std::optional<geo::Rect>(geo::Rect(0, 0, 1920, 1080)); };
    s.reveal = [](const QStringList &) {};
    m_note = std::make_unique<ResultNote>(std::move(s));
}

// The completion is stored before onStart runs, so onStart may already call finish(). The queued
// finish looks at completes and cancelled when it runs, so a cancel() made right after start()
// still gives false.
void ScriptedSession::start(const Request &r, std::function<void(bool)> done)
{
    request = r;
    completion = std::move(done);
    if (onStart)
        onStart();
    if (!hold)
        QTimer::singleShot(0, [this] { finish(completes && !cancelled); });
}

void ScriptedSession::finish(bool ok)
{
    // Emptying completion first makes a second finish() do nothing. No member is touched after the
    // call, so the callback may destroy the session.
    if (auto done = std::exchange(completion, nullptr))
        done(ok);
}

EditorWindow::Services Child::services()
{
    EditorWindow::Services s;
    s.report = ReportWriter(report.isEmpty() ? std::nullopt : std::optional<QString>(report));
    s.exit = [this](int status) {
        if (!exitStatus)
            exitStatus = status;
    };
    s.beep = [] {};
    // Gives null when the test has set no session function or that function returns null. The
    // caller owns the session, while made keeps a plain pointer that is good only as long as the
    // session lives. onStart is set here, replacing one set by the session function.
    s.sessions = [this](const QString &, ExportSession::Preset preset) -> std::unique_ptr<ExportSession> {
        std::unique_ptr<ScriptedSession> fresh = session ? session(preset) : nullptr;
        if (fresh) {
            made.append({preset, fresh.get()});
            fresh->onStart = [this, preset] { started.append(preset); };
        }
        return fresh;
    };
    s.comeForward = [](QWidget *window) { window->show(); };
    return s;
}

// A report that cannot be opened reads as an empty string, the same as an empty one.
QString Child::reportText() const
{
    QFile file(report);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

} // namespace editorfixtures
