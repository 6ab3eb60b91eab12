/*
 * Hands each film request to the class or function that does the work and returns its answer
 * unchanged. Frames and sounds are new objects owned by the caller, while remux and transcode do
 * their work within the call. The only state kept between calls is m_stretch, which transcode
 * alone uses.
 */
#include "backends/media/ffmpegfilms.h"

#include "backends/media/framesource.h"
#include "backends/media/job.h"
#include "backends/media/probe.h"
#include "backends/media/remux.h"
#include "backends/media/soundreader.h"
#include "backends/media/transcode.h"

std::optional<MediaProbe::Info> FFmpegFilms::probe(const QString &path)
{
    return MediaProbe::probe(path);
}

std::unique_ptr<Films::Frames> FFmpegFilms::frames(const QString &path)
{
    // Never null: a file that cannot be read shows in the object's isValid(), so callers ask that
    // first.
    return std::make_unique<FrameSource>(path);
}

std::unique_ptr<Films::Sound> FFmpegFilms::sound(const QString &path, int sampleRate, int channels)
{
    return std::make_unique<SoundReader>(path, sampleRate, channels);
}

Remux::Result FFmpegFilms::remux(const QString &source, const QString &output, const Remux::Options &options,
                                 const Media::Progress &progress, const Media::Stop &stop)
{
    Job job(progress, stop);
    return Remux::copy(source, output, options, job);
}

Transcode::Result FFmpegFilms::transcode(const QString &source, const QString &output, const Transcode::Plan &plan,
                                         const Media::Progress &progress, const Media::Stop &stop)
{
    Job job(progress, stop);
    return Transcode::run(source, output, plan, job, m_stretch);
}
