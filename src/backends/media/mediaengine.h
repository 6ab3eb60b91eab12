#pragma once

#include <QSize>
#include <QString>

#include <functional>
#include <optional>

// The words of the media operations, and the interface of what performs them: the FFmpeg engine of this
// folder in the children, a scripted one in tests. Their contract is written in convert/media.h.
namespace Media {

using Progress = std::function<void(double fraction)>;
// True cancels the run.
using Stop = std::function<bool()>;

// The container of a movie output.
enum class FileType { mp4, mov };

// The target of audio(): lossless into the extension's format (FLAC for "flac", else integer PCM), smaller
// (AAC at a low bit rate), normalized (peak raised or lowered to 0.891 of full scale), mono (channels
// averaged into one).
struct AudioOut {
    enum class Kind { lossless, smaller, normalized, mono };
    Kind kind = Kind::lossless;
    QString extension; // lossless only: "wav", "aiff" or "flac"

    static AudioOut lossless(QString extension) { return {Kind::lossless, std::move(extension)}; }
    static AudioOut smaller() { return {Kind::smaller, {}}; }
    static AudioOut normalized() { return {Kind::normalized, {}}; }
    static AudioOut mono() { return {Kind::mono, {}}; }
    friend bool operator==(const AudioOut &, const AudioOut &) = default;
};

// Whether an audio edit (normalize, mono) keeps the file's own format: its lower-cased extension is "wav",
// "aif", "aiff", "flac", "m4a" or "caf".
bool keepsFormat(const QString &path);
// The file's size in bytes; 0 when it is missing or cannot be read.
qint64 size(const QString &path);
// What performs the media operations of convert/media.h, one virtual per operation with the same contract.
class Engine {
public:
    virtual ~Engine() = default;
    virtual bool rewrap(const QString &source, const QString &destination, FileType as,
                        const Progress &progress, const Stop &stop) = 0;
    virtual bool m4a(const QString &source, const QString &destination, const Progress &progress,
                     const Stop &stop) = 0;
    virtual bool withoutAudio(const QString &source, const QString &destination, FileType as,
                              const Progress &progress, const Stop &stop) = 0;
    virtual bool withoutMetadata(const QString &source, const QString &destination, FileType as,
                                 const Progress &progress, const Stop &stop) = 0;
    virtual bool smallerVideo(const QString &source, const QString &destination, double shortSide,
                              std::optional<double> bitrate, const Progress &progress, const Stop &stop) = 0;
    virtual bool gif(const QString &source, const QString &destination, const Progress &progress,
                     const Stop &stop) = 0;
    virtual bool audio(const QString &source, const QString &destination, const AudioOut &as,
                       const Progress &progress, const Stop &stop) = 0;
    virtual std::optional<QSize> frameSize(const QString &source) = 0;
    virtual bool lacksSound(const QString &source) = 0;
};

} // namespace Media
