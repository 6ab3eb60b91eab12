#pragma once

#include "backends/media/frameencoder.h"

#include <QImage>
#include <QSize>
#include <QString>

// A movie made of still pictures, each shown for the same time: a film of the frame encoder at one frame per
// picture, no sound. Pictures of another size are fitted into the movie's size (made even), centred on
// black. Written at the path given: callers that need the whole-or-nothing rule write it through a
// PendingOutput.
class PictureVideo final {
public:
    PictureVideo(const QString &path, QSize size, double secondsEach);

    bool isValid() const { return m_valid; }
    // Adds the next picture; false when it could not be encoded or written.
    bool add(const QImage &picture);
    // Completes the file; false when it could not be completed (or holds no picture).
    bool finish();

private:
    FrameEncoder m_encoder;
    QSize m_size;
    bool m_valid = false;
};
