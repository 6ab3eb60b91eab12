#pragma once

#include "backends/media/encoders.h"
#include "backends/media/muxer.h"

#include <QImage>
#include <QSize>
#include <QString>

#include <memory>

// A movie made of still pictures, each shown for the same time: H.264 in an MP4 file, no sound. Pictures of
// another size are fitted into the movie's size, centred on black. Written at the path given: callers that
// need the whole-or-nothing rule write it through a PendingOutput.
class PictureVideo final {
public:
    PictureVideo(const QString &path, QSize size, double secondsEach);

    bool isValid() const { return m_valid; }
    // Adds the next picture; false when it could not be encoded or written.
    bool add(const QImage &picture);
    // Completes the file; false when it could not be completed.
    bool finish();

private:
    std::unique_ptr<Muxer> m_muxer;
    VideoEncoder m_encoder;
    QSize m_size;
    int64_t m_ticksEach = 0;
    int64_t m_next = 0;
    bool m_valid = false;
};
