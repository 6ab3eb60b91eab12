/*
 * Serves a player's seeks and steps from m_run, a queue of consecutive decoded frames in which
 * m_cursor marks the one shown. A seek is answered from the run, by decoding on from its end, or
 * by clearing it and entering at a key frame. The reader must stand just after the run's last
 * frame, since decodeOne() appends whatever the reader gives next; anything that moves the reader
 * elsewhere therefore clears the run, the cursor and m_atEnd together.
 */
#include "backends/media/framesource.h"

#include <algorithm>

namespace {
// Two frame times closer than this are one time.
constexpr double sameTime = 1e-6;
// A target at most this far past the run is reached by decoding on rather than by entering at a key frame.
constexpr double decodeAhead = 1.0;
// A seek whose key frame lies this far before the target shows the key frame first.
constexpr double previewGap = 0.25;
} // namespace

FrameSource::FrameSource(const QString &path, QList<double> keyFrames) : m_reader(path), m_keyFrames(std::move(keyFrames))
{
}

// The key frame times come from m_reader, so m_reader must stay declared before m_keyFrames in the
// class.
FrameSource::FrameSource(const QString &path) : m_reader(path), m_keyFrames(m_reader.keyFrameTimes())
{
}

std::optional<double> FrameSource::time() const
{
    if (m_run.empty())
        return std::nullopt;
    return m_run[m_cursor].time;
}

std::optional<double> FrameSource::keyFrameBefore(double seconds) const
{
    // Needs the times in ascending order. With key frames at 0, 2 and 4 s, 3.9 gives 2 and 4.0
    // gives 4; a time before the first key frame gives the first.
    const auto after = std::upper_bound(m_keyFrames.begin(), m_keyFrames.end(), seconds + sameTime);
    if (after == m_keyFrames.begin())
        return m_keyFrames.isEmpty() ? std::nullopt : std::optional(m_keyFrames.first());
    return *(after - 1);
}

void FrameSource::trim()
{
    // Frames are dropped only from before the cursor, so the shown one is never lost and the run
    // may exceed runLength while the cursor is at 0. The index moves down with each drop to stay
    // on the same frame.
    while (m_run.size() > runLength && m_cursor > 0) {
        m_run.pop_front();
        --m_cursor;
    }
}

bool FrameSource::decodeOne()
{
    if (m_atEnd)
        return false;
    double time = 0;
    const AVFrame *raw = m_reader.nextDecoded(&time);
    if (!raw) {
        m_atEnd = true;
        return false;
    }
    // The clone holds its own reference to the picture, so it outlives the reader's next decode.
    m_run.push_back(Decoded{time, av::Frame(av_frame_clone(raw)), {}});
    trim();
    return true;
}

FrameSource::Frame FrameSource::picture(Decoded &decoded)
{
    // Made anew from the raw picture on each call, so a changed bound takes effect. A frame
    // entered through the reader has no raw picture and keeps the image it came with.
    if (decoded.raw)
        decoded.image = m_reader.image(decoded.raw.get());
    return Frame{decoded.image, decoded.time};
}

std::optional<FrameSource::Frame> FrameSource::seek(double seconds, const std::function<void(const Frame &)> &preview,
                                                     const Interrupt &interrupt)
{
    if (!isValid())
        return std::nullopt;
    const auto lastAtOrBefore = [&]() -> std::optional<size_t> {
        std::optional<size_t> found;
        for (size_t i = 0; i < m_run.size(); ++i)
            if (m_run[i].time <= seconds + sameTime)
                found = i;
        return found;
    };
    // Inside the run, with a frame after the time in it (or the end behind it): no decoding at all.
    if (!m_run.empty()) {
        const std::optional<size_t> at = lastAtOrBefore();
        // The last frame of the run is no sure answer, as the next one may also lie before the
        // target. With frames at 1.00, 1.04 and 1.08 s, a target of 1.05 takes 1.04 at once, while
        // 1.09 has to decode on.
        if (at && (*at + 1 < m_run.size() || m_atEnd)) {
            m_cursor = *at;
            return picture(m_run[m_cursor]);
        }
    }
    const bool ahead = !m_run.empty() && !m_atEnd && seconds > m_run.back().time
                       && seconds - m_run.back().time < decodeAhead;
    if (!ahead) {
        m_run.clear();
        m_cursor = 0;
        m_atEnd = false;
        const std::optional<double> key = keyFrameBefore(seconds);
        std::optional<VideoReader::Frame> entered = m_reader.frameAt(key.value_or(seconds));
        if (!entered)
            return std::nullopt;
        if (key && entered->time > seconds + sameTime && entered->time > 0) {
            // The index's time was not where the reader found the key frame: the reader's own search.
            entered = m_reader.frameAt(seconds);
            if (!entered)
                return std::nullopt;
            m_run.push_back(Decoded{entered->time, {}, entered->image});
            return Frame{entered->image, entered->time};
        }
        m_run.push_back(Decoded{entered->time, {}, entered->image});
        // Without a key frame list the reader has already searched for the exact time, so its
        // frame is the answer.
        if (!key || entered->time > seconds + sameTime)
            return Frame{entered->image, entered->time};
        // A key frame at 3.2 s is previewed for a target of 5.0, but not for 3.4, where the exact
        // frame follows soon.
        if (preview && seconds - entered->time > previewGap)
            preview(Frame{entered->image, entered->time});
    }
    while (m_run.back().time <= seconds + sameTime) {
        // Moving the cursor along lets trim() drop old frames during a long decode, and keeps the
        // newest one, which may be the answer. An interrupted seek leaves the run usable, so a
        // later target less than a second ahead continues from here.
        m_cursor = m_run.size() - 1;
        if (interrupt && interrupt())
            return std::nullopt;
        if (!decodeOne())
            break;
    }
    // The loop usually decodes one frame past the target, so the cursor is set by time and not to
    // the run's end.
    if (const std::optional<size_t> at = lastAtOrBefore())
        m_cursor = *at;
    else
        m_cursor = 0;
    return picture(m_run[m_cursor]);
}

std::optional<FrameSource::Frame> FrameSource::glance(double seconds, const std::function<void()> &decoded)
{
    if (!isValid())
        return std::nullopt;
    const std::optional<VideoReader::Frame> key = m_reader.keyFrame(keyFrameBefore(seconds).value_or(seconds), decoded);
    // The run no longer follows the reader: the next seek enters afresh.
    m_run.clear();
    m_cursor = 0;
    m_atEnd = false;
    if (!key)
        return std::nullopt;
    return Frame{key->image, key->time};
}

std::optional<FrameSource::Frame> FrameSource::next(bool makePicture)
{
    if (m_run.empty())
        return std::nullopt;
    if (m_cursor + 1 >= m_run.size() && !decodeOne())
        return std::nullopt;
    // The frame left behind gives up its image to save memory, but only if a raw picture remains
    // to make it from again.
    if (m_run[m_cursor].raw)
        m_run[m_cursor].image = QImage();
    // Computed after decodeOne(), whose trim may have shifted the cursor: in a full run of 10 it
    // goes from 9 to 8, and this step brings it to 9, the new frame.
    m_cursor = std::min(m_cursor + 1, m_run.size() - 1);
    if (!makePicture)
        return Frame{QImage(), m_run[m_cursor].time};
    return picture(m_run[m_cursor]);
}

std::optional<FrameSource::Frame> FrameSource::previous()
{
    if (m_run.empty())
        return std::nullopt;
    if (m_cursor > 0) {
        if (m_run[m_cursor].raw)
            m_run[m_cursor].image = QImage();
        --m_cursor;
        return picture(m_run[m_cursor]);
    }
    // Out of the run: decode the stretch before it again, wider each time it holds no earlier frame.
    const double shown = m_run[m_cursor].time;
    const double rate = frameRate() > 0 ? frameRate() : 30;
    // At 25 frames a second the first try goes back 0.4 s, the next 0.8 s, and the eighth and last
    // 51.2 s.
    double span = double(runLength) / rate;
    for (int tries = 0; tries < 8; ++tries, span *= 2) {
        const double from = std::max(0.0, shown - span);
        m_run.clear();
        m_cursor = 0;
        m_atEnd = false;
        if (!seek(from))
            return std::nullopt;
        // Decodes up to the frame that was shown; trimming on the way leaves its nearest
        // predecessors in the run for further steps back.
        while (m_run.back().time < shown - sameTime) {
            m_cursor = m_run.size() - 1;
            if (!decodeOne())
                break;
        }
        size_t at = m_run.size() - 1;
        for (size_t i = 0; i < m_run.size(); ++i)
            if (m_run[i].time >= shown - sameTime) {
                at = i;
                break;
            }
        if (at > 0) {
            m_cursor = at - 1;
            return picture(m_run[m_cursor]);
        }
        // Decoding from the very start found nothing earlier, so the shown frame is the first; the
        // cursor returns to it and it stays the current one.
        if (from <= 0) {
            m_cursor = at;
            return std::nullopt;
        }
    }
    return std::nullopt;
}

std::optional<FrameSource::Frame> FrameSource::current()
{
    if (m_run.empty())
        return std::nullopt;
    return picture(m_run[m_cursor]);
}
