#pragma once

#include "backends/media/av.h"

#include <QString>

#include <initializer_list>
#include <utility>

// One output file being written: streams are added, the header written once they are all there, then
// packets in any order (the muxer interleaves them), then the trailer.
class Muxer final {
public:
    // `format` names the container ("mp4", "mov", "ipod", "gif"); none picks it from the path's extension.
    explicit Muxer(const QString &path, const char *format = nullptr);

    bool isValid() const { return bool(m_output); }
    AVFormatContext *context() const { return m_output.get(); }
    // Whether encoders writing into this container must put their parameter sets in the stream header.
    bool wantsGlobalHeader() const;

    // A new stream; none when the container takes no more.
    AVStream *addStream();
    // Writes the header; `faststart` puts the index at the front (MP4, MOV), `bitexact` leaves out the
    // writer's name and any creation time of ours; `options` are the container's own (name, value).
    bool start(bool faststart, bool bitexact = false,
               std::initializer_list<std::pair<const char *, const char *>> options = {});
    // Writes one packet whose times are in `from`; the packet is consumed.
    bool write(AVPacket *packet, AVRational from, int streamIndex);
    // Sends a frame (none: the end) to an encoder whose packets go to `streamIndex`, and writes every
    // packet that comes out; `packet` is the caller's scratch packet.
    bool encode(AVCodecContext *encoder, const AVFrame *frame, AVPacket *packet, int streamIndex);
    // Writes the trailer and closes the file.
    bool finish();

private:
    av::Output m_output;
    QString m_path;
    bool m_started = false;
};
