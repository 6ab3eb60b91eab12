#pragma once

#include "backends/media/job.h"
#include "backends/media/mediaengine.h"

#include <QString>

#include <optional>

// Converting one sound file: lossless, smaller, normalised or mono (Media::audio).
namespace AudioConvert {

inline constexpr qint64 chunkFrames = 32768;
inline constexpr float normalizedPeak = 0.891f;
inline constexpr double analysisShare = 0.4; // of the progress, for normalising's first pass
// A normalised file written by an encoder is read back and written again while it peaks above the target
// by more than this factor, at most this many times in all, each new writing aiming this share of the
// target lower than the one before.
inline constexpr float peakSlack = 1.001f;
inline constexpr int mostNormalizedWritings = 4;
inline constexpr float aimStep = 0.01f;

// What is known of the source when the output is chosen.
struct SourceFormat {
    int channels = 0;
    int sampleRate = 0;
    std::optional<int> bitDepth;      // none for compressed sound: counts as 16
    std::optional<int> sndfileFormat; // when libsndfile reads it
    QString codec;                    // when the FFmpeg libraries read it
    qint64 bitRate = 0;
    bool keepsFormat = false;         // Media::keepsFormat of the source
};

// How the output is written.
struct OutputFormat {
    enum class Writer { sndfile, encoder };
    Writer writer = Writer::sndfile;
    int sndfileFormat = 0;  // SF_FORMAT_… for libsndfile
    QString codec;          // the FFmpeg encoder's name otherwise
    qint64 bitRate = 0;
    int channels = 0;
    int sampleRate = 0;
    friend bool operator==(const OutputFormat &, const OutputFormat &) = default;
};

// The output's format for a target; none when the target refuses the source (smaller above 48 kHz).
std::optional<OutputFormat> outputFormat(const Media::AudioOut &target, const SourceFormat &source);

// The factor that brings `peak` to the normalised peak; none for silence.
std::optional<float> gain(float peak);
// Averages the channels of interleaved frames into one, in place at the front of `samples`.
void mixDown(float *samples, qint64 frames, int channels);

enum class Result { done, failed, stopped };
Result convert(const QString &source, const QString &output, const Media::AudioOut &target, Job &job);

} // namespace AudioConvert
