#include "convert/formatpack.h"

#include "convert/logging.h"
#include "platform/registry.h"
#include "ring/localization.h"

#include <atomic>
#include <mutex>

namespace FormatPack {

namespace {
// -1 while no converter runs. Read by the drop child's termination handler on its own thread.
std::atomic<qint64> runningPid{-1};
// The termination handler must never wait on a lock held by the thread it interrupts, so a
// platform where this atomic needs one fails to compile.
static_assert(std::atomic<qint64>::is_always_lock_free);
} // namespace

QString note(Problem problem)
{
    switch (problem) {
    case Problem::offline:
        return L(QStringLiteral("Couldn’t get the converter. Check your connection and try again."));
    case Problem::damaged:
        return L(QStringLiteral("The converter didn’t download properly. Try again."));
    }
    return {};
}

// Members are initialised in the order the class declares them, so m_message has to be declared
// before m_what, which is made from it.
Failure::Failure(Problem problem) : m_problem(problem), m_message(note(problem)), m_what(m_message.toUtf8()) {}

// The text is shown as given, without translation. m_what reads m_message because systemError has
// already been moved from.
Failure::Failure(QString systemError) : m_message(std::move(systemError)), m_what(m_message.toUtf8()) {}

// Gives only the encoding options; commandLine() adds the files. The comparison is case-sensitive
// and expects no dot: "MP3" or ".mp3" would fall through to the movie settings at the end.
QStringList arguments(const QString &extension)
{
    // The platform's hardware H.264 and AAC encoders are libx264 and FFmpeg's own AAC encoder here.
    const QStringList movie{"-c:v", "libx264", "-b:v", "6M", "-c:a", "aac", "-b:a", "192k"};
    if (extension == u"webp")
        return {"-c:v", "libwebp", "-quality", "90", "-compression_level", "6", "-frames:v", "1"};
    if (extension == u"avif")
        return {"-c:v", "libaom-av1", "-still-picture", "1", "-crf", "28", "-cpu-used", "6", "-pix_fmt", "yuv420p",
                "-frames:v", "1"};
    // -vn here and in the other audio formats drops video streams, which for FFmpeg include
    // embedded cover art.
    if (extension == u"mp3")
        return {"-vn", "-c:a", "libmp3lame", "-q:a", "2"};
    if (extension == u"ogg")
        return {"-vn", "-c:a", "libvorbis", "-q:a", "5"};
    if (extension == u"opus")
        return {"-vn", "-c:a", "libopus", "-b:a", "128k"};
    if (extension == u"wma")
        return {"-vn", "-c:a", "wmav2", "-b:a", "192k"};
    if (extension == u"m4a")
        return {"-vn", "-c:a", "aac", "-b:a", "192k"};
    // WAV stores its samples little-endian and AIFF big-endian, hence the two PCM encoders.
    if (extension == u"wav")
        return {"-vn", "-c:a", "pcm_s16le"};
    if (extension == u"aiff")
        return {"-vn", "-c:a", "pcm_s16be"};
    if (extension == u"flac")
        return {"-vn", "-c:a", "flac"};
    // For VP9, -b:v 0 makes -crf a pure quality target; with a bitrate set, that would cap the
    // quality.
    if (extension == u"webm")
        return {"-c:v", "libvpx-vp9", "-crf", "33", "-b:v", "0", "-deadline", "good", "-cpu-used", "4", "-row-mt", "1",
                "-c:a", "libopus", "-b:a", "128k"};
    if (extension == u"avi")
        return {"-c:v", "mpeg4", "-q:v", "3", "-vtag", "xvid", "-c:a", "libmp3lame", "-q:a", "3"};
    if (extension == u"wmv")
        return {"-c:v", "wmv2", "-q:v", "3", "-c:a", "wmav2", "-b:a", "192k"};
    // +faststart moves the index to the front of the file, so playback can begin before all of it
    // has arrived.
    if (extension == u"mp4")
        return movie + QStringList{"-movflags", "+faststart"};
    return movie;
}

// FFmpeg applies options to the next file named, so the encoding options must stand after the
// input and before the output. -y replaces an existing output without asking, as -nostdin leaves
// no way to answer. Progress goes to standard output as key=value lines.
QStringList commandLine(const QString &input, const QString &output, const QStringList &arguments)
{
    return QStringList{"-hide_banner", "-nostdin", "-y", "-i", input} + arguments
           + QStringList{"-progress", "pipe:1", "-nostats", output};
}

bool convert(const QString &source, const QString &destination, const QStringList &arguments,
             const Progress &progress, const std::function<bool()> &stop)
{
    return engine().convert(source, destination, arguments, progress, stop);
}

QString ensure(const Progress &progress)
{
    return engine().ensure(progress);
}

bool isInstalled()
{
    return engine().isInstalled();
}

std::optional<qint64> running()
{
    // Loaded once, so a converter ending between the test and the return cannot make this return
    // -1.
    const qint64 pid = runningPid.load();
    if (pid < 0)
        return std::nullopt;
    return pid;
}

// There is one slot for the whole process: keep a single Running alive at a time, since a second
// overwrites the first id and either destructor clears it.
Running::Running(qint64 pid)
{
    runningPid.store(pid);
}

Running::~Running()
{
    runningPid.store(-1);
}

Engine &engine()
{
    if (Engine *installed = platform::serviceIfInstalled<Engine>())
        return *installed;
    // A process that runs the converter installs the pack at start (ConverterPack, with its download); one that
    // did not cannot have it: every call fails, said once.
    class Missing final : public Engine {
    public:
        bool convert(const QString &, const QString &, const QStringList &, const Progress &, const std::function<bool()> &) override
        {
            missing();
        }
        QString ensure(const Progress &) override { missing(); }
        // Answers false instead of throwing, so callers can ask before they convert.
        bool isInstalled() override { return false; }

    private:
        // [[noreturn]] is what lets convert() and ensure() above have no return statement. The
        // warning is logged once per process, but the exception is thrown on every call.
        [[noreturn]] static void missing()
        {
            static std::once_flag said;
            std::call_once(said, [] { qCWarning(lcConvert) << "the converter pack is not installed in this process"; });
            throw Failure(QStringLiteral("The converter is not available here."));
        }
    };
    static Missing missing;
    return missing;
}

} // namespace FormatPack
