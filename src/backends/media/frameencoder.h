#pragma once

#include "backends/media/encoders.h"
#include "backends/media/muxer.h"

#include <QImage>
#include <QSize>
#include <QString>

#include <memory>
#include <optional>

// Films made of pictures handed over one after another, each shown for the same time: H.264 (libx264, 4:2:0)
// in an MP4 file with its index at the front, encoded in this process. The renderers' films (60 frames a
// second, the slow preset, quality 17: the defaults) and the slide shows (one picture per interval) are
// made here. Written at the path given: callers that need the whole-or-nothing rule write through a pending
// file.
class FrameEncoder final {
public:
    struct Settings {
        AVRational rate{60, 1};       // frames per second
        int quality = 17;             // the constant rate factor
        const char *preset = "slow";  // libx264's speed preset; none: its default
        int keyInterval = 0;          // frames; 0 leaves it to the encoder
    };

    FrameEncoder();
    ~FrameEncoder();
    FrameEncoder(const FrameEncoder &) = delete;
    FrameEncoder &operator=(const FrameEncoder &) = delete;

    // Opens `output` for frames of `frame` pixels (even sides); the reason (logged) when it cannot. Without
    // settings: the renderers' films.
    std::optional<QString> start(QSize frame, const QString &output, const Settings &settings);
    std::optional<QString> start(QSize frame, const QString &output);
    // Encodes the next frame: a picture of the frame size in any format. False when the encoder has failed
    // or the frame has another size; error() says why.
    bool write(const QImage &frame);
    // Drains the encoder and completes the file: none when the film was written, else what went wrong. A
    // film of no frames is a failure.
    std::optional<QString> finish();
    QString error() const { return m_error; }
    QSize frameSize() const { return m_size; }

private:
    std::optional<QString> fail(const QString &why);

    std::unique_ptr<Muxer> m_muxer;
    VideoEncoder m_encoder;
    QSize m_size;
    int64_t m_next = 0;
    QString m_error;
};
