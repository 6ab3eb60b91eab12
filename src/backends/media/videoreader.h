#pragma once

#include "backends/media/av.h"
#include "backends/media/frameimages.h"

#include <QImage>
#include <QList>
#include <QSize>
#include <QString>

#include <functional>
#include <optional>

// The pictures of a movie's first video track, decoded on the calling thread, upright (the track's rotation
// applied) and optionally scaled down to fit a bound. Times are seconds from the track's first frame.
//
// Frames come in order with next(); frameAt() seeks to the key frame before a time and decodes forward to the
// frame shown at that time, so it is exact; previous() steps one frame back. A player drives it from its own
// decode thread; one reader serves one thread at a time.
class VideoReader final {
public:
    struct Frame {
        QImage image;
        double time = 0;
    };

    explicit VideoReader(const QString &path);
    ~VideoReader();
    VideoReader(const VideoReader &) = delete;
    VideoReader &operator=(const VideoReader &) = delete;

    // False when the file cannot be read, has no video track or no decoder for it (one that fails to open
    // later gives no frames).
    bool isValid() const { return m_decodable; }
    // Seconds; 0 when the file does not say.
    double duration() const { return m_duration; }
    // Nominal frames per second; 0 when the file does not say.
    double frameRate() const { return m_frameRate; }
    // Clockwise degrees: 0, 90, 180, 270.
    int rotation() const { return m_rotation; }
    QSize naturalSize() const;
    // The picture as shown (rotation applied), at full size.
    QSize displaySize() const;

    // Frames fit inside `bound` (display orientation), aspect kept, never enlarged; an empty bound gives full
    // size.
    void setMaximumSize(const QSize &bound) { m_bound = bound; }
    // The size of the frames given out.
    QSize frameSize() const;

    // The next frame in display order; none at the end or when decoding fails.
    std::optional<Frame> next();
    // The frame shown at `seconds`: the last one whose time is at or before it (the first frame for earlier
    // times, the last for later ones); none only when nothing can be decoded.
    std::optional<Frame> frameAt(double seconds);
    // The frame before the last one given out; none at the first frame or before any.
    std::optional<Frame> previous();
    // The times of the track's key frames as the container's index lists them (backends/media/keyframes.h),
    // read from this reader's own open file. The next frameAt() seeks again.
    QList<double> keyFrameTimes();
    // The key frame at or before `seconds` decoded alone by a decoder of one thread, drained at once: no frame
    // decoded ahead of it, no threads started, so it comes far sooner than frameAt() can give the exact frame.
    // None when it cannot be decoded so. The next frameAt() seeks again.
    // `decoded` is called between the decoding and the picture (its bound set then is the picture's).
    std::optional<Frame> keyFrame(double seconds, const std::function<void()> &decoded = {});

    // The next decoded picture as stored (not turned, not scaled) and its time, for encoders; valid until
    // the next call. None at the end.
    const AVFrame *nextDecoded(double *seconds);
    // Turns and scales a decoded picture as the frames are given out.
    QImage image(const AVFrame *frame);

private:
    bool decode();
    AVCodecContext *codec(); // opened at the first call
    bool seek(double seconds);
    double timeOf(const AVFrame *frame);

    av::Input m_input;
    av::Codec m_codec;
    bool m_decodable = false;
    FrameImages m_images;
    FrameImages m_glanceImages{av::Scaling::glance}; // keyFrame()'s pictures
    av::Packet m_packet;
    av::Frame m_pending;   // decoded, not given out yet
    av::Frame m_delivered; // the last frame handed out through nextDecoded
    AVStream *m_stream = nullptr;
    QSize m_bound;
    double m_duration = 0;
    double m_frameRate = 0;
    double m_start = 0;
    int m_rotation = 0;
    bool m_hasPending = false;
    bool m_flushed = false; // the decoder was told the stream ended
    bool m_ended = false;   // and gave out all it had
    std::optional<double> m_current; // time of the last frame given out
    double m_lastTime = -1;
};
