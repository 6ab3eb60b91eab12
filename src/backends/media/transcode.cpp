/*
 * Decodes a source's picture and sound, cuts them to a range, changes their speed if asked, and
 * encodes them into one output. run() opens the input, decoders, muxer and encoders in that order,
 * starts the muxer, seeks, and then feeds packets to their Track, whose frames go to takeVideo or
 * takeSound. After the last packet the decoders, the stretch, the encoders and the muxer are
 * finished in turn, since each may still pass something on to the next. What a run holds open
 * lives in State, so that a stopped run can give it to another thread to close.
 */
#include "backends/media/transcode.h"

#include "backends/media/av.h"
#include "backends/media/frameimages.h"
#include "backends/media/logging.h"
#include "backends/media/muxer.h"

#include <cmath>
#include <limits>
#include <memory>
#include <thread>

namespace Transcode {

namespace {

// One source track being decoded: packets in, frames out through `take`.
struct Track {
    // Null when the track takes no part in the run; run() tests this rather than the decoder.
    AVStream *stream = nullptr;
    av::Codec decoder;

    // Sends a packet (none at the end) and hands each frame that comes out to `take`; false when `take` is.
    template <class Take>
    bool feed(const AVPacket *packet, av::Frame &frame, Take &&take)
    {
        const int sent = avcodec_send_packet(decoder.get(), packet);
        // A packet the decoder refuses costs only its own frames and the run goes on, whereas an
        // error while receiving a frame ends it.
        if (sent < 0 && sent != AVERROR(EAGAIN) && sent != AVERROR_EOF)
            qCDebug(lcMedia) << "skipped a damaged packet" << av::errorText(sent);
        // Emptying the decoder after every packet leaves it room for the next one. EOF arrives
        // once the end has been sent.
        for (;;) {
            const int received = avcodec_receive_frame(decoder.get(), frame.get());
            if (received == AVERROR(EAGAIN) || received == AVERROR_EOF)
                return true;
            if (received < 0) {
                qCWarning(lcMedia) << "cannot decode" << av::errorText(received);
                return false;
            }
            const bool taken = take(frame.get());
            av_frame_unref(frame.get());
            if (!taken)
                return false;
        }
    }
};

double seconds(const AVFrame *frame, const AVStream *stream, double start)
{
    int64_t stamp = frame->best_effort_timestamp;
    if (stamp == AV_NOPTS_VALUE)
        stamp = frame->pts;
    if (stamp == AV_NOPTS_VALUE)
        return -1;
    return double(stamp) * av_q2d(stream->time_base) - start;
}

// Rounds each side down to an even number, but not below 2: 1081 becomes 1080 and 1 becomes 2.
QSize even(QSize size)
{
    return QSize(std::max(2, size.width() / 2 * 2), std::max(2, size.height() / 2 * 2));
}

// Everything a run holds open.
struct State {
    // Members are destroyed from the last to the first, so the encoders go before the muxer and
    // the decoders before the input. Keep that in mind when reordering them.
    av::Input input;
    Track video;
    Track sound;
    std::unique_ptr<Muxer> muxer;
    VideoEncoder videoOut;
    AudioEncoder soundOut;
    std::unique_ptr<SoundStretch> tempo;
};

// Output stamps of a change of speed are counted in a time base this many times finer than the source's, so
// frames brought closer together keep distinct stamps.
constexpr int speedTicks = 4;

// A stopped run answers at once: closing the encoders waits for their threads' frames in flight, so that
// is done on a thread of its own. Nothing it closes writes at a path any more (the unfinished file is
// removed by the caller, and closing writes no trailer).
Result stopped(std::unique_ptr<State> state)
{
    // The thread now owns the state, and run()'s references into it may dangle, so run() has to
    // return straight after this call.
    std::thread([state = std::move(state)]() mutable { state.reset(); }).detach();
    return Result::stopped;
}

} // namespace

Result run(const QString &source, const QString &output, const Plan &plan, Job &job, MakeStretch stretch)
{
    // The negated test also refuses NaN. The bounds match those Tempo::steps clamps to.
    if (!(plan.speed >= 1.0 / 64 && plan.speed <= 64)) {
        qCWarning(lcMedia) << "a speed of" << plan.speed << "is refused";
        return Result::failed;
    }
    const bool retimed = plan.speed != 1;
    auto state = std::make_unique<State>();
    av::Input &input = state->input;
    input = av::open(source);
    if (!input)
        return Result::failed;
    Track &video = state->video;
    Track &sound = state->sound;
    if (plan.video) {
        const int index = av::bestStream(input.get(), AVMEDIA_TYPE_VIDEO);
        if (index < 0) {
            qCWarning(lcMedia) << "no video track in" << source;
            return Result::failed;
        }
        video.stream = input->streams[index];
        const AVCodecParameters *parameters = video.stream->codecpar;
        if (parameters->width < 2 || parameters->height < 2) {
            qCWarning(lcMedia) << "a video of" << parameters->width << "×" << parameters->height
                                 << "px is refused:" << source;
            return Result::failed;
        }
        video.decoder = av::openDecoder(video.stream);
        if (!video.decoder)
            return Result::failed;
    }
    if (plan.audio) {
        const int index = av::bestStream(input.get(), AVMEDIA_TYPE_AUDIO);
        if (index >= 0) {
            sound.stream = input->streams[index];
            sound.decoder = av::openDecoder(sound.stream);
            // A sound track that cannot be decoded is left out of a movie; a sound file fails.
            if (!sound.decoder)
                sound.stream = nullptr;
        }
        // Missing sound is fatal only when no picture was asked for.
        if (!sound.stream && !plan.video) {
            qCWarning(lcMedia) << "no usable sound in" << source;
            return Result::failed;
        }
    }
    for (unsigned i = 0; i < input->nb_streams; ++i) {
        if (input->streams[i] != video.stream && input->streams[i] != sound.stream)
            input->streams[i]->discard = AVDISCARD_ALL;
    }

    state->muxer = std::make_unique<Muxer>(output, plan.format);
    Muxer &muxer = *state->muxer;
    if (!muxer.isValid())
        return Result::failed;

    VideoEncoder &videoOut = state->videoOut;
    int rotation = 0;
    QSize upright;
    if (video.stream) {
        const AVCodecParameters *parameters = video.stream->codecpar;
        rotation = av::rotation(video.stream);
        const QSize natural(parameters->width, parameters->height);
        // A quarter turn swaps the sides: 1920×1080 stored is 1080×1920 upright.
        upright = rotation % 180 ? natural.transposed() : natural;
        AVRational rate = video.stream->avg_frame_rate;
        if (rate.num <= 0 || rate.den <= 0)
            rate = video.stream->r_frame_rate;
        if (rate.num <= 0 || rate.den <= 0)
            rate = {30, 1};
        VideoEncoder::Settings settings;
        settings.size = plan.composition ? even(plan.composition->size) : even(plan.size.value_or(natural));
        settings.timeBase = video.stream->time_base;
        settings.frameRate = rate;
        if (retimed) {
            // The finer time base goes with the factor in stamped(); changing one without the
            // other would alter the output's length. The frame rate grows with the speed, so 30 at
            // speed 2 is announced as 60.
            settings.timeBase.den *= speedTicks;
            settings.frameRate = av_mul_q(rate, av_d2q(plan.speed, 1 << 16));
        }
        settings.bitrate = plan.bitrate;
        settings.peakFactor = plan.peakFactor;
        settings.quality = plan.quality;
        settings.keyInterval = plan.keyInterval;
        settings.preset = plan.preset;
        if (!videoOut.open(muxer, settings))
            return Result::failed;
        // A composition already gets upright pictures, so a copied matrix would turn them a second
        // time.
        if (!plan.composition)
            av::copyDisplayMatrix(video.stream, videoOut.stream());
    }
    AudioEncoder &soundOut = state->soundOut;
    if (sound.stream) {
        AudioEncoder::Settings settings;
        settings.sampleRate = plan.sampleRate > 0 ? plan.sampleRate : sound.decoder->sample_rate;
        // The source's own count is held between 1 and 8; a count from the plan is passed on as
        // given.
        settings.channels = plan.channels > 0 ? plan.channels : std::clamp(sound.decoder->ch_layout.nb_channels, 1, 8);
        settings.bitrate = plan.audioBitrate;
        if (!soundOut.open(muxer, settings))
            return Result::failed;
        if (retimed) {
            // Asked for only when there is sound to stretch: a movie without usable sound changes
            // speed without it.
            if (!stretch) {
                qCWarning(lcMedia) << "this process cannot stretch sound: no copy at another speed of" << source;
                return Result::failed;
            }
            state->tempo = stretch(plan.speed);
        }
    }
    if (plan.metadata)
        av_dict_copy(&muxer.context()->metadata, input->metadata, 0);
    if (!muxer.start(plan.faststart, !plan.metadata))
        return Result::failed;

    // Both tracks are measured from the container's start, not each from its own, which keeps the
    // offset between sound and picture.
    const double start = input->start_time != AV_NOPTS_VALUE ? double(input->start_time) / AV_TIME_BASE : 0;
    const double whole = av::durationSeconds(input.get(), video.stream ? video.stream : sound.stream);
    const double from = plan.range ? std::max(0.0, plan.range->first) : 0;
    // With neither a range nor a known length the end is infinite: nothing is cut there, and span
    // becomes 0, which turns progress off.
    const double to = plan.range ? plan.range->second : (whole > 0 ? whole : std::numeric_limits<double>::infinity());
    const double span = std::isfinite(to) ? to - from : 0;
    if (plan.range && !(span > 0)) {
        qCWarning(lcMedia) << "an empty range of" << source << from << to;
        return Result::failed;
    }
    // The output begins at `from`: its times are the source's minus that.
    const int64_t startStamp = video.stream ? std::llround((start + from) / av_q2d(video.stream->time_base)) : 0;
    // The seek lands at or before `from`, usually on an earlier key frame; the frames in between
    // are decoded and then dropped by takeVideo and takeSound.
    if (from > 0 && av_seek_frame(input.get(), -1, int64_t((start + from) * AV_TIME_BASE), AVSEEK_FLAG_BACKWARD) < 0) {
        qCWarning(lcMedia) << "cannot seek to" << from << "in" << source;
        return Result::failed;
    }
    FrameImages images;
    bool stop = false;
    // A track that is absent counts as done, so the reading loop can stop on the other one alone.
    bool videoDone = !video.stream;
    bool soundDone = !sound.stream;
    // Frames within a hundredth of a millisecond of the range's ends count as inside.
    constexpr double slack = 1e-5;
    // In a range from 10 to 20, a frame at 15 reports 0.5. With no known span only the request to
    // stop is looked at.
    auto report = [&](double at) { stop = span > 0 ? job.tick((at - from) / span) : job.stopped(); };
    // A stamp of the source counted from the start, as written.
    auto stamped = [&](int64_t stamp) {
        // With a start of 0.5, `from` at 2 and a time base of 1/90000, startStamp is 225000, so
        // stamp 270000 counts as 45000, or 0.5 s. At speed 2 it becomes 90000 in 1/360000, or 0.25
        // s.
        const int64_t counted = stamp - startStamp;
        return retimed ? int64_t(std::llround(double(counted) * speedTicks / plan.speed)) : counted;
    };

    auto takeVideo = [&](AVFrame *frame) {
        const double at = seconds(frame, video.stream, start);
        if (at < from - slack || videoDone)
            return true; // before the range (or without a time), or past it
        // Frames leave the decoder in display order, so the first one at or past `to` ends the
        // picture.
        if (at >= to - slack) {
            videoDone = true;
            return true;
        }
        int64_t stamp = frame->best_effort_timestamp != AV_NOPTS_VALUE ? frame->best_effort_timestamp : frame->pts;
        bool sent;
        if (plan.composition) {
            const QImage picture = images(frame, rotation, upright);
            sent = videoOut.send(plan.composition->frame(picture, at), stamped(stamp), muxer);
        } else {
            sent = videoOut.send(frame, stamped(stamp), muxer);
        }
        report(at);
        // False means a stop as well as a failure; the callers look at `stop` to tell them apart.
        return sent && !stop;
    };
    std::optional<double> soundStart;
    auto takeSound = [&](AVFrame *frame) {
        const double at = seconds(frame, sound.stream, start);
        const double length = frame->sample_rate > 0 ? double(frame->nb_samples) / frame->sample_rate : 0;
        // A sound frame that straddles `from` is kept whole. With `from` at 2, a frame of 1024
        // samples at 48000 Hz starting at 1.99 ends near 2.011, so it stays and is placed at time
        // 0.
        if (soundDone || at + length <= from + slack)
            return true;
        if (at >= to - slack) {
            soundDone = true;
            return true;
        }
        // The encoder places its first frame by the time given; the stretch holds frames back, so that is
        // the time of the first frame that went into it.
        if (!soundStart)
            soundStart = std::max(0.0, at - from) / plan.speed;
        const bool sent = state->tempo ? state->tempo->send(frame, [&](const AVFrame *out) {
            return soundOut.send(out, *soundStart, muxer);
        })
                                       : soundOut.send(frame, std::max(0.0, at - from) / plan.speed, muxer);
        // Beside a picture, sound neither reports progress nor sets `stop`; the reading loop asks
        // the job itself after each packet.
        if (!video.stream) {
            report(at);
            return sent && !stop;
        }
        return sent;
    };

    av::Packet packet = av::packet();
    av::Frame frame = av::frame();
    for (;;) {
        const int read = av_read_frame(input.get(), packet.get());
        if (read == AVERROR_EOF)
            break;
        if (read < 0) {
            qCWarning(lcMedia) << "cannot read" << source << av::errorText(read);
            return Result::failed;
        }
        bool fine = true;
        if (video.stream && packet->stream_index == video.stream->index)
            fine = video.feed(packet.get(), frame, takeVideo);
        else if (sound.stream && packet->stream_index == sound.stream->index)
            fine = sound.feed(packet.get(), frame, takeSound);
        av_packet_unref(packet.get());
        // Tested before `fine`, because a stop also makes the feed return false and would
        // otherwise be returned as a failure.
        if (stop || job.stopped())
            return stopped(std::move(state));
        if (!fine)
            return Result::failed;
        // The tracks are interleaved and may pass the range's end at different packets, so reading
        // goes on until both have.
        if (videoDone && soundDone)
            break;
    }
    // An empty packet makes the decoder give out the frames it was still holding back.
    if (video.stream && !video.feed(nullptr, frame, takeVideo))
        return stop ? stopped(std::move(state)) : Result::failed;
    if (sound.stream && !sound.feed(nullptr, frame, takeSound))
        return stop ? stopped(std::move(state)) : Result::failed;
    // Comes after the sound decoder's last frames, which still go into the stretch. If no sound
    // frame fell inside the range, soundStart is unset and 0 is used.
    if (state->tempo && !state->tempo->send(nullptr, [&](const AVFrame *out) { return soundOut.send(out, soundStart.value_or(0), muxer); }))
        return Result::failed;
    if (video.stream && !videoOut.finish(muxer))
        return Result::failed;
    if (sound.stream && !soundOut.finish(muxer))
        return Result::failed;
    // The encoders have handed over their last packets by now, so the muxer can complete the file.
    return muxer.finish() ? Result::done : Result::failed;
}

} // namespace Transcode
