#pragma once

#include "backends/media/av.h"
#include "backends/media/films.h"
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
// (scaled, turned upright) only for the frames shown. The FFmpeg engine's Films::Frames.
class FrameSource final : public Films::Frames {
public:
    // `keyFrames`: the key frame times of the first video track (none: every seek starts from the reader's
    // own key frame search, at once exact).
    FrameSource(const QString &path, QList<double> keyFrames);
    // Entered at the key frames of the file's own index, read as it is opened (one opening of the file).
    explicit FrameSource(const QString &path);

    bool isValid() const override { return m_reader.isValid(); }
    double duration() const override { return m_reader.duration(); }
    double frameRate() const override { return m_reader.frameRate(); }
    QSize displaySize() const override { return m_reader.displaySize(); }
    void setBound(const QSize &bound) override { m_reader.setMaximumSize(bound); }

    std::optional<Frame> seek(double seconds, const std::function<void(const Frame &)> &preview = {},
                              const Interrupt &interrupt = {}) override;
    std::optional<Frame> next(bool picture = true) override;
    std::optional<Frame> previous() override;
    std::optional<Frame> glance(double seconds, const std::function<void()> &decoded = {}) override;
    std::optional<Frame> current() override;
    std::optional<double> time() const override;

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
