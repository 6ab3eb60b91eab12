#pragma once

#include "backends/media/av.h"

#include <QImage>
#include <QSize>

#include <optional>

class Muxer;

// H.264 through libx264 into one stream of a muxer. Frames of any pixel format and size are converted to
// the encoded size (4:2:0) on the way in.
class VideoEncoder final {
public:
    struct Settings {
        QSize size;                  // the encoded size; even sides
        AVRational timeBase{1, 600}; // of the frames' times
        AVRational frameRate{30, 1}; // nominal, for the rate control
        std::optional<double> bitrate; // average bits per second; none: constant quality
        double peakFactor = 0;       // > 0: at most bitrate × factor bits in any one second
        int quality = 18;            // the constant rate factor when there is no bit rate
        int keyInterval = 0;         // frames; 0 leaves it to the encoder
        const char *preset = nullptr; // libx264's speed preset; none: its default
    };

    // Adds the stream to `muxer` and opens the encoder; false (logged) when it cannot.
    bool open(Muxer &muxer, const Settings &settings);
    AVStream *stream() const { return m_stream; }

    // Encodes one decoded frame whose pts is in the settings' time base and writes what comes out. A frame
    // whose time does not move forward is dropped.
    bool send(const AVFrame *frame, int64_t pts, Muxer &muxer);
    // Encodes a picture shown from `pts` on.
    bool send(const QImage &image, int64_t pts, Muxer &muxer);
    // Drains the encoder at the end.
    bool finish(Muxer &muxer);

private:
    bool encode(AVFrame *frame, Muxer &muxer);

    av::Codec m_codec;
    av::Scaler m_scaler;
    av::Frame m_converted;
    av::Frame m_picture;
    av::Packet m_packet;
    AVStream *m_stream = nullptr;
    int64_t m_lastPts = AV_NOPTS_VALUE;
};

// Sound through an FFmpeg encoder (AAC by default) into one stream of a muxer. Frames of any sample format,
// rate and layout are resampled on the way in and cut into the encoder's frame size.
class AudioEncoder final {
public:
    struct Settings {
        const char *codec = "aac";
        int sampleRate = 48000;
        int channels = 2;
        int64_t bitrate = 128000;
    };

    bool open(Muxer &muxer, const Settings &settings);
    AVStream *stream() const { return m_stream; }

    // Encodes a decoded frame; `seconds` is where it starts in the output (used once, for the first frame,
    // so sound that starts late stays in step with the picture).
    bool send(const AVFrame *frame, double seconds, Muxer &muxer);
    bool finish(Muxer &muxer);

private:
    bool configure(const AVFrame *frame);
    bool drain(Muxer &muxer, bool all);
    bool encode(AVFrame *frame, Muxer &muxer);

    av::Codec m_codec;
    av::Resample m_resample;
    av::Fifo m_fifo;
    av::Frame m_staging;
    av::Packet m_packet;
    AVStream *m_stream = nullptr;
    int64_t m_nextPts = AV_NOPTS_VALUE;
    int m_inRate = 0;
    int m_inFormat = -1;
    AVChannelLayout m_inLayout{};
};
