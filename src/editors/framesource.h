#pragma once

#include "backends/media/av.h"
#include "backends/media/videoreader.h"

#include <QImage>
#include <QList>
#include <QSize>
#include <QString>

#include <deque>
#include <functional>
#include <optional>

// The player's pictures of one movie, on its decode thread: a short run of decoded frames around the one
// shown, with a cursor on it. Stepping within the run costs no decoding; stepping back out of it decodes the
// run before it again from a key frame; an exact seek shows the key frame before the time first (when the
// rest would take a while) and can be interrupted by a newer request between frames. Pictures are made
// (scaled, turned upright) only for the frames shown.
class FrameSource final {
public:
    struct Frame {
        QImage image;
        double time = 0;
    };
    // Polled between decoded frames: true gives the seek up.
    using Interrupt = std::function<bool()>;

    // `keyFrames`: the key frame times of the first video track (none: every seek starts from the reader's
    // own key frame search, at once exact).
    FrameSource(const QString &path, QList<double> keyFrames);

    bool isValid() const { return m_reader.isValid(); }
    double duration() const { return m_reader.duration(); }
    double frameRate() const { return m_reader.frameRate(); }
    QSize displaySize() const { return m_reader.displaySize(); }
    // Pictures fit inside `bound` pixels (aspect kept, never enlarged); empty: full size.
    void setBound(const QSize &bound) { m_reader.setMaximumSize(bound); }

    // The frame shown at `seconds` (the last one at or before it; the first for earlier times); `preview`
    // may first get the key frame before it. None when interrupted or nothing can be decoded.
    std::optional<Frame> seek(double seconds, const std::function<void(const Frame &)> &preview = {},
                              const Interrupt &interrupt = {});
    // The frame after the one shown; none at the end. With `picture` false the frame becomes the shown one
    // without a picture being made (a frame dropped in playback).
    std::optional<Frame> next(bool picture = true);
    // The frame before the one shown; none at the first frame.
    std::optional<Frame> previous();
    // The shown frame again, as a picture at the current bound.
    std::optional<Frame> current();
    // The time of the shown frame; none before the first seek.
    std::optional<double> time() const;

    // Frames kept around the shown one.
    static constexpr size_t runLength = 10;

private:
    struct Decoded {
        double time = 0;
        av::Frame raw;  // the decoded picture, or
        QImage image;   // the picture the reader made of it
    };
    // Appends the next decoded frame to the run; false at the end.
    bool decodeOne();
    Frame picture(Decoded &decoded);
    void trim();
    std::optional<double> keyFrameBefore(double seconds) const;

    VideoReader m_reader;
    QList<double> m_keyFrames;
    std::deque<Decoded> m_run;
    size_t m_cursor = 0;
    bool m_atEnd = false;
};
