/*
 * Carries out the media operations by choosing options and handing the work to the remuxer, the
 * transcoder, the GIF maker or the audio converter. Every operation that writes a file goes
 * through `produce`, so the worker writes to a pending path and the result is committed only after
 * the worker reports success. The caller's progress and stop callbacks travel to the worker inside
 * a Job. Refusals that depend on the source, such as a missing track, are decided by probing it
 * before any output is started. The two queries at the end only read.
 */
#include "backends/media/ffmpegengine.h"

#include "backends/media/audioconvert.h"
#include "backends/media/av.h"
#include "backends/media/gifmaker.h"
#include "backends/media/job.h"
#include "backends/media/logging.h"
#include "platform/pendingoutput.h"
#include "backends/media/probe.h"
#include "backends/media/remux.h"
#include "backends/media/transcode.h"

#include <cmath>

namespace {

// Gives FFmpeg's muxer name; every type other than mp4 becomes "mov".
const char *containerName(Media::FileType type)
{
    return type == Media::FileType::mp4 ? "mp4" : "mov";
}

// Runs `work` into a pending file beside the destination and moves it into place when it says done.
template <class Work>
bool produce(const QString &destination, Work &&work)
{
    // Returning before the commit leaves the pending file uncommitted, so a `work` that gives
    // false never has its output moved into place.
    PendingOutput pending(destination);
    if (!pending.isValid())
        return false;
    if (!work(pending.path()))
        return false;
    return pending.commit();
}

} // namespace

namespace SmallerVideo {

// Fits the picture to the wanted shorter side without ever enlarging it. For 854×480 and a short
// side of 240 the scale is 0.5, which gives 427×240 and, made even, 426×240. No result means the
// picture is too small to encode, before or after scaling.
std::optional<Sizing> sizing(QSize natural, double frameRate, double shortSide, std::optional<double> bitrate)
{
    // Written as a negated comparison so that a short side that is not a number is refused too.
    if (natural.width() < 2 || natural.height() < 2 || !(shortSide >= 2))
        return std::nullopt;
    const double shorter = std::min(natural.width(), natural.height());
    const double scale = std::min(1.0, shortSide / shorter);
    // Truncated, then down to an even number.
    const int width = int(natural.width() * scale) / 2 * 2;
    const int height = int(natural.height() * scale) / 2 * 2;
    if (width < 2 || height < 2)
        return std::nullopt;
    Sizing result;
    result.size = QSize(width, height);
    result.frameRate = frameRate > 0 ? frameRate : 30;
    // Without a given rate it is 0.07 bits per pixel and frame: 1280×720 at 30 frames per second
    // gives 1,935,360. The limits of 1 and 8 million apply only to this computed rate, not to one
    // the caller passes.
    result.bitrate = bitrate ? *bitrate : std::clamp(width * height * result.frameRate * 0.07, 1'000'000.0, 8'000'000.0);
    // A key frame at least every two seconds: 60 frames at 30 per second, 59 at 29.97.
    result.keyInterval = int(result.frameRate * 2);
    return result;
}

} // namespace SmallerVideo

bool FFmpegEngine::rewrap(const QString &source, const QString &destination, Media::FileType as,
                          const Media::Progress &progress, const Media::Stop &stop)
{
    // The streams copied when the container takes them; else, and when copying fails, encoded again at high
    // quality, with the progress starting over.
    {
        // The inner block ends this Job before the second attempt makes its own.
        Job job(progress, stop);
        Remux::Options options;
        options.format = containerName(as);
        // `produce` returns only true or false, so the lambda also records the result here. That
        // tells a stop, which must not start the slow encoding, from a failure, which should.
        Remux::Result copied = Remux::Result::failed;
        const bool done = produce(destination, [&](const QString &path) {
            copied = Remux::copy(source, path, options, job);
            return copied == Remux::Result::done;
        });
        if (done)
            return true;
        if (copied == Remux::Result::stopped)
            return false;
    }
    Job job(progress, stop);
    Transcode::Plan plan;
    plan.format = containerName(as);
    plan.metadata = true;
    plan.audioBitrate = 192000;
    const std::optional<MediaProbe::Info> info = MediaProbe::probe(source);
    // A source with sound alone is still encoded, without a video stream; one with neither is
    // refused.
    plan.video = info && info->hasVideo();
    if (!info || (!info->hasVideo() && !info->hasAudio()))
        return false;
    return produce(destination, [&](const QString &path) {
        return Transcode::run(source, path, plan, job) == Transcode::Result::done;
    });
}

bool FFmpegEngine::m4a(const QString &source, const QString &destination, const Media::Progress &progress,
                       const Media::Stop &stop)
{
    Job job(progress, stop);
    Transcode::Plan plan;
    // FFmpeg's name for its M4A muxer.
    plan.format = "ipod";
    plan.video = false;
    plan.metadata = true;
    plan.audioBitrate = 192000;
    return produce(destination, [&](const QString &path) {
        return Transcode::run(source, path, plan, job) == Transcode::Result::done;
    });
}

bool FFmpegEngine::withoutAudio(const QString &source, const QString &destination, Media::FileType as,
                                const Media::Progress &progress, const Media::Stop &stop)
{
    const std::optional<MediaProbe::Info> info = MediaProbe::probe(source);
    // Both tracks must be there: without sound there is nothing to remove, and without a picture
    // nothing would be left.
    if (!info || !info->hasVideo() || !info->hasAudio()) {
        qCWarning(lcMedia) << "no sound to remove, or no picture to keep, in" << source;
        return false;
    }
    Job job(progress, stop);
    Remux::Options options;
    options.format = containerName(as);
    options.audio = false;
    return produce(destination, [&](const QString &path) {
        return Remux::copy(source, path, options, job) == Remux::Result::done;
    });
}

// Only copies the streams. Unlike rewrap it does not fall back to encoding, so a container that
// cannot take the streams makes it fail.
bool FFmpegEngine::withoutMetadata(const QString &source, const QString &destination, Media::FileType as,
                                   const Media::Progress &progress, const Media::Stop &stop)
{
    Job job(progress, stop);
    Remux::Options options;
    options.format = containerName(as);
    options.metadata = false;
    return produce(destination, [&](const QString &path) {
        return Remux::copy(source, path, options, job) == Remux::Result::done;
    });
}

// Encodes to MP4 at the computed size and rate, and succeeds only if the new file is smaller than
// the source.
bool FFmpegEngine::smallerVideo(const QString &source, const QString &destination, double shortSide,
                                std::optional<double> bitrate, const Media::Progress &progress,
                                const Media::Stop &stop)
{
    const std::optional<MediaProbe::Info> info = MediaProbe::probe(source);
    if (!info || !info->hasVideo()) {
        qCWarning(lcMedia) << "no video track in" << source;
        return false;
    }
    // The negated test also refuses a duration that is not a number.
    if (!(info->duration > 0)) {
        qCWarning(lcMedia) << "a movie without length:" << source;
        return false;
    }
    const MediaProbe::Video &video = info->videos.first();
    const std::optional<SmallerVideo::Sizing> sizing =
        SmallerVideo::sizing(video.naturalSize, video.frameRate, shortSide, bitrate);
    if (!sizing) {
        qCWarning(lcMedia) << "a video of" << video.naturalSize << "px is refused:" << source;
        return false;
    }
    Job job(progress, stop);
    Transcode::Plan plan;
    plan.format = "mp4";
    plan.size = sizing->size;
    plan.bitrate = sizing->bitrate;
    // No second carries more than 110 % of the average.
    plan.peakFactor = 1.1;
    plan.keyInterval = sizing->keyInterval;
    plan.sampleRate = 48000;
    plan.channels = 2;
    plan.audioBitrate = 128000;
    plan.metadata = false;
    const qint64 sourceSize = Media::size(source);
    return produce(destination, [&](const QString &path) {
        if (Transcode::run(source, path, plan, job) != Transcode::Result::done)
            return false;
        // Checked inside the work, before `produce` commits, so a copy of equal or greater size is
        // never moved to the destination.
        if (Media::size(path) >= sourceSize) {
            qCWarning(lcMedia) << "the smaller copy of" << source << "is not smaller";
            return false;
        }
        return true;
    });
}

bool FFmpegEngine::gif(const QString &source, const QString &destination, const Media::Progress &progress,
                       const Media::Stop &stop)
{
    Job job(progress, stop);
    return produce(destination, [&](const QString &path) {
        return GifMaker::make(source, path, job) == GifMaker::Result::done;
    });
}

bool FFmpegEngine::audio(const QString &source, const QString &destination, const Media::AudioOut &as,
                         const Media::Progress &progress, const Media::Stop &stop)
{
    Job job(progress, stop);
    return produce(destination, [&](const QString &path) {
        return AudioConvert::convert(source, path, as, job) == AudioConvert::Result::done;
    });
}

std::optional<QSize> FFmpegEngine::frameSize(const QString &source)
{
    const std::optional<MediaProbe::Info> info = MediaProbe::probe(source);
    if (!info || !info->hasVideo())
        return std::nullopt;
    // The converter takes the largest picture track when it chooses one.
    QSize largest;
    for (const MediaProbe::Video &video : info->videos) {
        // Areas are compared in 64 bits because the product of two int sides may not fit in an
        // int. On a tie the earlier track stays.
        if (qint64(video.naturalSize.width()) * video.naturalSize.height() > qint64(largest.width()) * largest.height())
            largest = video.naturalSize;
    }
    if (largest.isEmpty())
        return std::nullopt;
    return largest;
}

// True means the source was read and has no sound: either no audio stream, or one without a single
// packet that holds data. False covers both sound found and a file that could not be opened or
// read to its end, so it does not prove that there is sound.
bool FFmpegEngine::lacksSound(const QString &source)
{
    const av::Input input = av::open(source);
    if (!input)
        return false;
    const int stream = av::bestStream(input.get(), AVMEDIA_TYPE_AUDIO);
    if (stream < 0)
        return true;
    const av::Packet packet = av::packet();
    for (;;) {
        const int read = av_read_frame(input.get(), packet.get());
        if (read == AVERROR_EOF)
            return true;
        if (read < 0)
            return false; // cut short or damaged: not known to be soundless
        // Worked out before the unref, which resets the packet's fields. The first match ends the
        // search, so a file with sound is normally not read through; a silent one is read to the
        // end.
        const bool sound = packet->stream_index == stream && packet->size > 0;
        av_packet_unref(packet.get());
        if (sound)
            return false;
    }
}
