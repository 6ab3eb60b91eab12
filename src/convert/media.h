#pragma once

#include "backends/media/mediaengine.h"
#include "ring/filekinds.h"

#include <QMimeType>
#include <QSet>
#include <QString>

#include <functional>
#include <optional>

// The audio and video conversions done inside the process, one file per call. Every operation:
// - blocks its caller until the work is finished;
// - reports the fraction done (0 to 1) through `progress`, on the calling thread, at most every 0.25 s; a
//   final call with 1 is not promised, the return is the completion;
// - answers true when the destination holds the complete output, false otherwise, and never throws;
// - takes a destination path that the caller has chosen free (absent, or an empty file the caller reserved).
//   The output is written beside it under the destination's name followed by ".sb-" and moved into place only
//   once complete, so a failed, cancelled or killed run leaves no partial output at the destination; on false
//   the destination is as the caller left it. A destination that holds data is never replaced: the call fails.
//
// - `stop`, where given, is polled on the calling thread (at least every 0.1 s); true cancels the run, which
//   then answers false.
//
// The work is done by the installed Media::Engine (platform/registry.h): the FFmpeg engine in the processes
// that convert, a scripted one in tests of the callers.
namespace Media {

// Puts the movie into an MP4 or MOV container: streams copied when the container takes them, else re-encoded
// (H.264 and AAC). Optimised for streaming (the index at the front). Progress restarts when re-encoding.
bool rewrap(const QString &source, const QString &destination, FileType as, const Progress &progress,
            const Stop &stop = {});
// The file's sound as AAC in an M4A file.
bool m4a(const QString &source, const QString &destination, const Progress &progress, const Stop &stop = {});
// A stream copy with the video only, rotation kept. False for a file without sound or without video.
bool withoutAudio(const QString &source, const QString &destination, FileType as, const Progress &progress,
                  const Stop &stop = {});
// A stream copy without metadata (titles, dates, places, makers), the rotation kept.
bool withoutMetadata(const QString &source, const QString &destination, FileType as, const Progress &progress,
                     const Stop &stop = {});

// The size of the largest picture among the file's video tracks, as stored; none for a file without one, or
// one that cannot be read.
std::optional<QSize> frameSize(const QString &source);
// Whether a conversion here can hold frames of `size`. It holds several at once (the decoder's picture, that
// picture converted for the encoder, and the frame the encoder keeps to compare the next with), counted as
// three of 4 bytes a pixel: together they must stay within the picture decode budget
// (backends/pictures/imagefiles.h), which lets frames of up to 125 million pixels through: 8K films fit, a
// 16000 × 16000 frame does not.
bool frameFits(QSize size);
// Whether `source` is a film too large to convert here (frameFits), said in a warning when it is. Asked before
// any decoder or encoder starts on it, in this process or in the converter.
bool tooLargeToConvert(const QString &source);

inline constexpr double defaultShortSide = 1080;
// A smaller H.264/AAC MP4 copy: short side at most `shortSide` pixels (never enlarged), the given average
// video bit rate or, with none, one derived from the picture size and frame rate; a key frame at least every
// two seconds; rotation kept. True only when the copy is strictly smaller than the source.
bool smallerVideo(const QString &source, const QString &destination, double shortSide = defaultShortSide,
                  std::optional<double> bitrate = std::nullopt, const Progress &progress = {},
                  const Stop &stop = {});
// An animated GIF of the whole movie at 12 frames per second, at most 600 × 600, upright, looping for ever.
// False for a movie longer than 15.5 s or one that gives no frame. Progress 0 to 0.8 while taking frames,
// 0.8 to 1 while writing.
bool gif(const QString &source, const QString &destination, const Progress &progress, const Stop &stop = {});
// Converts an audio file as `as` says.
bool audio(const QString &source, const QString &destination, const AudioOut &as, const Progress &progress,
           const Stop &stop = {});
// Whether the file is media that holds no sound: no sound track, or one without a single packet of sound
// to its end. False for a file with sound, and for one that cannot be read through (its conversion then tells
// why). Reads no more of the file than it must.
bool lacksSound(const QString &source);

// The installed engine (platform/registry.h); every process that converts media installs one at its start.
Engine &engine();

} // namespace Media
