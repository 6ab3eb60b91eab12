#pragma once

#include "platform/pipedchild.h"

#include <QImage>
#include <QSize>
#include <QString>
#include <QStringList>

#include <optional>

// The outside encoder of the films the program draws frame by frame (the launch film, the demo films):
// ffmpeg reading raw RGBA frames at 60 frames per second on its standard input and writing H.264 into a
// file. Frames go over the pipe unframed, one after another, each exactly width × height × 4 bytes.
class FrameEncoder final {
public:
    // ffmpeg's arguments for frames of `frame` pixels into `output`: errors only, replace the output, raw
    // RGBA in, libx264 (slow preset, quality 17, 4:2:0) out with the index at the front. The output is named
    // "file:" and its absolute path, so that no name is read as an option or another protocol.
    static QStringList arguments(QSize frame, const QString &output);

    // Starts ffmpeg (from the search path); the system's description of the error when it did not start.
    std::optional<QString> start(QSize frame, const QString &output);
    // Hands one frame over, blocking until the pipe took it: an RGBA8888 picture of the frame size (any other
    // 32-bit format is converted). False when the encoder has ended or the frame has another size; error()
    // says why.
    bool write(const QImage &frame);
    // Ends the input and waits for ffmpeg: none when it exited with status 0, else what went wrong.
    std::optional<QString> finish();
    QString error() const { return m_error; }
    QSize frameSize() const { return m_size; }

private:
    platform::PipedChild m_child;
    QSize m_size;
    QString m_error;
};
