#pragma once

#include <QImage>
#include <QSize>
#include <QString>

#include <memory>
#include <optional>

// The demo editor's two ends: the recording it reads and the film it writes. The editor sees only these
// interfaces; the media back ends stand behind them, fakes in tests.
namespace DemoEditor {

// The recording's pictures in presentation order, each with its time in seconds from the first.
class Recording {
public:
    struct Frame {
        QImage image;
        double time = 0;
    };
    virtual ~Recording() = default;
    // The recording's length in seconds; none when it cannot be told.
    virtual std::optional<double> duration() = 0;
    // The next picture; none at the end or when decoding fails.
    virtual std::optional<Frame> next() = 0;
};

// The film being encoded from frames of one size at 60 a second, written in order.
class Film {
public:
    virtual ~Film() = default;
    // Starts the encoder for frames of `size` into `output`; the error's description when it cannot start.
    virtual std::optional<QString> start(QSize size, const QString &output) = 0;
    // Writes one RGBA frame of the started size; blocks until it is taken. False when the encoder is gone.
    virtual bool write(const QImage &frame) = 0;
    // Ends the input and waits for the encoder; true when the film was written.
    virtual bool finish() = 0;
};

// The movie decoded in this process by the media back end; null when it has no readable video track.
std::unique_ptr<Recording> openRecording(const QString &movie);
// The films' frame encoder: H.264 in an MP4 file, encoded in this process by the media back end.
std::unique_ptr<Film> frameEncoderFilm();

} // namespace DemoEditor
