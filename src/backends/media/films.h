#pragma once

#include "backends/media/mediaengine.h"
#include "backends/media/mediainfo.h"
#include "backends/media/remuxoptions.h"
#include "backends/media/transcodeplan.h"

#include <QImage>
#include <QSize>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

// What the editors ask of films, in the words of the media family but none of its machinery: what a file holds,
// its pictures for a player, its sound for a speaker, and the two ways to write a new film (a stream copy, or
// decoding and encoding again). The FFmpeg implementation (FFmpegFilms) is installed by the editor child at its
// start; a test installs a scripted one, or the real one for the length of a scope.
namespace Films {

// A film's pictures on one thread (a player's decode thread): a cursor on the frame shown, moved by exact seeks
// and single steps. Pictures are upright (the track's rotation applied) and fit the bound.
class Frames {
public:
    struct Frame {
        QImage image;
        double time = 0; // seconds from the track's first frame
    };
    // Polled between decoded frames: true gives the seek up.
    using Interrupt = std::function<bool()>;

    virtual ~Frames() = default;
    // False when the file cannot be read or has no video track.
    virtual bool isValid() const = 0;
    virtual double duration() const = 0;
    // Nominal frames per second; 0 when the file does not say.
    virtual double frameRate() const = 0;
    // The picture as shown, at full size.
    virtual QSize displaySize() const = 0;
    // Pictures fit inside `bound` pixels (aspect kept, never enlarged); empty: full size.
    virtual void setBound(const QSize &bound) = 0;

    // The frame shown at `seconds` (the last one at or before it; the first for earlier times, the last for
    // later ones); `preview` may first get a frame before it. None when interrupted or nothing can be decoded.
    virtual std::optional<Frame> seek(double seconds, const std::function<void(const Frame &)> &preview = {},
                                      const Interrupt &interrupt = {}) = 0;
    // The frame after the one shown; none at the end. With `picture` false the frame becomes the shown one
    // without a picture being made (a frame dropped in playback).
    virtual std::optional<Frame> next(bool picture = true) = 0;
    // The frame before the one shown; none at the first frame.
    virtual std::optional<Frame> previous() = 0;
    // The key frame at or before `seconds`, decoded alone and at once (nothing decoded ahead of it): a picture
    // to show while the exact frame is decoded, the first one above all. None when it cannot be had so. The
    // shown frame is forgotten: a seek comes next. `decoded` is called once the key frame is decoded, before its
    // picture is made: a bound set then (setBound) is the picture's.
    virtual std::optional<Frame> glance(double /*seconds*/, const std::function<void()> & /*decoded*/ = {})
    {
        return std::nullopt;
    }
    // The shown frame again, as a picture at the current bound.
    virtual std::optional<Frame> current() = 0;
    // The time of the shown frame; none before the first seek.
    virtual std::optional<double> time() const = 0;
};

// A film's or a sound file's first sound track as interleaved 32-bit float samples, on one thread.
class Sound {
public:
    virtual ~Sound() = default;
    // False when the file has no sound track that can be decoded.
    virtual bool isValid() const = 0;
    // The next samples are those from `seconds` on (the sound's start for earlier times). False when the file
    // cannot seek there.
    virtual bool seek(double seconds) = 0;
    // Reads up to `frames` frames (one sample per channel each); the count read, 0 at the end.
    virtual qint64 read(float *samples, qint64 frames) = 0;
};

class Engine {
public:
    virtual ~Engine() = default;
    // The file's tracks and duration; none when it cannot be read as media.
    virtual std::optional<MediaProbe::Info> probe(const QString &path) = 0;
    // The pictures of the file's first video track (never null; invalid when there are none).
    virtual std::unique_ptr<Frames> frames(const QString &path) = 0;
    // The file's first sound track at `sampleRate` and `channels` (never null; invalid when there is none).
    virtual std::unique_ptr<Sound> sound(const QString &path, int sampleRate, int channels) = 0;
    // Copies the chosen streams of `source` into `output` (a file the caller may discard) unchanged.
    virtual Remux::Result remux(const QString &source, const QString &output, const Remux::Options &options,
                                const Media::Progress &progress, const Media::Stop &stop) = 0;
    // Decodes `source` and encodes it into `output` (a file the caller may discard) as the plan says; progress
    // is the fraction of the range encoded.
    virtual Transcode::Result transcode(const QString &source, const QString &output, const Transcode::Plan &plan,
                                        const Media::Progress &progress, const Media::Stop &stop) = 0;
};

// The installed engine (platform/registry.h); one that fails every call, saying so once, when none is.
Engine &engine();

} // namespace Films
