#pragma once

#include <QString>
#include <QStringList>
#include <QUrl>

#include <exception>
#include <functional>
#include <optional>

// The converter pack: an ffmpeg program run as a child process for the formats the in-process media layer
// does not write (WebM, MKV, AVI, WMV, MP3, OGG, Opus, WMA, WebP, AVIF) and as the fallback of its
// conversions. The system's ffmpeg counts as the installed pack; without it the pack is fetched from a
// configured source, checked against its SHA-256 digest and unpacked into the application's data folder.
//
// convert() and ensure() are done by the installed FormatPack::Engine (platform/registry.h): the child that
// runs the converter installs the real pack (ConverterPack, which fetches it over curl) at start; tests of the
// callers install a scripted one. Without one, convert() and ensure() throw Failure.
namespace FormatPack {

inline constexpr int version = 1;
inline constexpr const char *arch = "x86_64";

using Progress = std::function<void(double fraction)>;

// Why the pack could not be had.
enum class Problem {
    offline, // the download failed: no network, an unreachable server, a status other than 200, no source
    damaged, // the download failed its check: wrong digest, an archive without the program, not executable
};
// The sentence shown to the user (localised).
QString note(Problem problem);

// What convert() and ensure() throw; it ends the whole drop. Either a Problem, or a system error (a file
// that could not be made or moved, a converter that could not be started) with its message.
class Failure final : public std::exception {
public:
    explicit Failure(Problem problem);
    explicit Failure(QString systemError);
    // The problem, none for a system error.
    std::optional<Problem> problem() const { return m_problem; }
    // note() of the problem, or the system error's text.
    QString message() const { return m_message; }
    const char *what() const noexcept override { return m_what.constData(); }

private:
    std::optional<Problem> m_problem;
    QString m_message;
    QByteArray m_what;
};

// The encoder arguments placed between the input and the output for a target extension (lower case,
// compared exactly): one fixed list for "webp", "avif", "mp3", "ogg", "opus", "wma", "m4a", "wav", "aiff",
// "flac", "webm", "avi" and "wmv"; for any other text H.264 (libx264) and AAC, with "-movflags" "+faststart"
// added for "mp4".
QStringList arguments(const QString &extension);
// The converter's whole argument vector (the program not included): "-hide_banner", "-nostdin", "-y", "-i",
// the input, `arguments`, "-progress", "pipe:1", "-nostats", the output.
QStringList commandLine(const QString &input, const QString &output, const QStringList &arguments);

// Converts `source` into `destination` with the converter and `arguments`, blocking until the converter has
// ended. Progress runs 0 to 0.3 while the pack is fetched (only when it is not installed yet) and 0.3 to 1
// while the converter runs. True when the converter exited with status 0 and made the output; false
// otherwise, with nothing left at the destination but what the caller left there (the output is written
// beside it as the destination's name + ".sb-…" + its extension and moved into place when complete; a
// destination that holds data is never replaced). Throws Failure when the pack cannot be had or the
// converter cannot be started. `stop`, polled at least every 0.1 s, ends the converter and answers false.
bool convert(const QString &source, const QString &destination, const QStringList &arguments,
             const Progress &progress, const std::function<bool()> &stop = {});
// Makes sure the pack is installed and gives the converter's path. Fetching reports the download's
// fraction every 0.25 s and 1 once it is complete; when the pack is there it returns at once and reports
// nothing. Throws Failure.
QString ensure(const Progress &progress);
// Whether a converter is there to run (the system's ffmpeg, or an installed pack).
bool isInstalled();

// The process id of the converter that runs now, if any. Safe to read from any thread (the child's
// termination handler kills it).
std::optional<qint64> running();
// Names the converter that runs for the life of the guard; convert() holds one while its child lives.
class Running final {
public:
    explicit Running(qint64 pid);
    ~Running();
    Running(const Running &) = delete;
    Running &operator=(const Running &) = delete;
};

// What performs convert(), ensure() and isInstalled(), with their contracts.
class Engine {
public:
    virtual ~Engine() = default;
    virtual bool convert(const QString &source, const QString &destination, const QStringList &arguments,
                         const Progress &progress, const std::function<bool()> &stop) = 0;
    virtual QString ensure(const Progress &progress) = 0;
    virtual bool isInstalled() = 0;
};

// The installed engine, else one that fails every call.
Engine &engine();

} // namespace FormatPack
