#pragma once

// Owners for the FFmpeg libraries' objects and the few helpers every part of the media layer shares.

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/audio_fifo.h>
#include <libavutil/display.h>
#include <libavutil/imgutils.h>
#include <libswresample/swresample.h>
#include <libswscale/swscale.h>
}

#include <QString>

#include <memory>
#include <optional>

namespace av {

// Closes the demuxer and the file reader it was given.
struct InputCloser {
    void operator()(AVFormatContext *context) const;
};
struct OutputCloser {
    void operator()(AVFormatContext *context) const;
};
struct CodecCloser {
    void operator()(AVCodecContext *context) const { avcodec_free_context(&context); }
};
struct FrameCloser {
    void operator()(AVFrame *frame) const { av_frame_free(&frame); }
};
struct PacketCloser {
    void operator()(AVPacket *packet) const { av_packet_free(&packet); }
};
struct ScaleCloser {
    void operator()(SwsContext *context) const { sws_freeContext(context); }
};
struct ResampleCloser {
    void operator()(SwrContext *context) const { swr_free(&context); }
};
struct FifoCloser {
    void operator()(AVAudioFifo *fifo) const { av_audio_fifo_free(fifo); }
};

using Input = std::unique_ptr<AVFormatContext, InputCloser>;
using Output = std::unique_ptr<AVFormatContext, OutputCloser>;
using Codec = std::unique_ptr<AVCodecContext, CodecCloser>;
using Frame = std::unique_ptr<AVFrame, FrameCloser>;
using Packet = std::unique_ptr<AVPacket, PacketCloser>;
using Scale = std::unique_ptr<SwsContext, ScaleCloser>;
using Resample = std::unique_ptr<SwrContext, ResampleCloser>;
using Fifo = std::unique_ptr<AVAudioFifo, FifoCloser>;

// Sets the libraries up for this process once: their messages into the logging category, and a bound on
// any one allocation. Every entry into the libraries calls it first.
void prepare();

Frame frame();
Packet packet();

// The text of an FFmpeg error code.
QString errorText(int code);

// How much of the streams `open` learns before it returns: everything, probed by reading and decoding their first
// packets, or, for a reader of one video track, only what the container's header says when it says the track's
// size, rate, start and length (MP4 and MOV do), so that no picture is decoded before the first one is wanted.
enum class Probe { streams, headerWhenWhole };

// Opens a media file and reads its stream information; none (with a log line) when it is not one. Only the
// file itself is read: a container that names other files or addresses is refused.
Input open(const QString &path, Probe probe = Probe::streams);
// Creates an output context for `path`, the container given by name ("mp4", "mov", "ipod", "gif") or, when
// empty, by the path's extension, and opens the file for writing. The file is written at `path` itself.
Output create(const QString &path, const char *format = nullptr);

// The first stream of a kind that is not a cover picture, or -1.
int bestStream(const AVFormatContext *context, AVMediaType type);

// How a scaler is made: for a run of pictures, in slices on as many threads as the machine has cores; for one
// picture wanted at once (a stand-in until the exact one), on one thread, since making a scaler of many slices
// costs more than scaling one picture on one thread. Both give the same picture.
enum class Scaling { frames, glance };

// A picture scaler and converter kept from frame to frame and made again only when the sizes or formats
// change.
class Scaler final {
public:
    explicit Scaler(Scaling scaling = Scaling::frames) : m_scaling(scaling) {}
    // Scales `source` into `target`, whose width, height and format are set and whose buffers are allocated
    // (by av_frame_get_buffer: the slices write whole aligned rows) and writable. False (with a log line) when the scaler cannot be made or fails.
    bool scale(const AVFrame *source, AVFrame *target);

private:
    Scale m_context;
    Scaling m_scaling;
    int m_made[6] = {};
};

// The clockwise rotation of a video stream in degrees (0, 90, 180 or 270) from its display matrix.
int rotation(const AVStream *stream);
// Copies the display matrix of `from` onto `to` (nothing when there is none).
void copyDisplayMatrix(const AVStream *from, AVStream *to);

// A stream's duration in seconds: its own when known, else the container's; 0 when neither is.
double durationSeconds(const AVFormatContext *context, const AVStream *stream);
// A container's duration in seconds; 0 when unknown.
double durationSeconds(const AVFormatContext *context);

// A decoder for the stream, opened with frame threads when `threads` is set (at most `threadLimit` of them when
// it is above 0, else one per core); none when there is none.
Codec openDecoder(const AVStream *stream, bool threads = true, int threadLimit = 0);

// The next decoded frame of stream `streamIndex` into `frame`, reading packets from `input` as `decoder`
// asks for them: 0 with a frame, AVERROR_EOF once the decoder is drained, another negative code when
// decoding fails (logged here). Packets of other streams are passed over, one the decoder refuses is skipped (a debug
// line); the end of the file, or a cut-off one, flushes the decoder so that what it holds still comes out
// (`flushed` says it did: false again after a seek).
int receiveFrame(AVFormatContext *input, AVCodecContext *decoder, int streamIndex, AVPacket *packet, AVFrame *frame,
                 bool &flushed);

} // namespace av
