#include "backends/media/audioconvert.h"

#include "backends/media/audiofiles.h"
#include "backends/media/logging.h"

#include <QFileInfo>

#include <sndfile.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace AudioConvert {

namespace {

int container(const QString &extension)
{
    if (extension == u"flac")
        return SF_FORMAT_FLAC;
    if (extension == u"wav")
        return SF_FORMAT_WAV;
    if (extension == u"caf")
        return SF_FORMAT_CAF;
    return SF_FORMAT_AIFF;
}

// The loudest sample of the whole file, from where it stands; none when it cannot be read, when it has no
// frames, or when the job was stopped. With a `length`, the reading reports the analysis share of the
// progress.
std::optional<float> peakOf(AudioFiles::Source &file, std::vector<float> &buffer, double length, Job &job,
                            const QString &path)
{
    const int channels = file.channels();
    const qint64 frames = qint64(buffer.size()) / std::max(1, channels);
    float peak = 0;
    qint64 position = 0;
    for (;;) {
        const qint64 count = file.read(buffer.data(), frames);
        if (count < 0) {
            qCWarning(lcMedia) << "cannot read" << path;
            return std::nullopt;
        }
        if (count == 0)
            break;
        for (qint64 i = 0; i < count * channels; ++i)
            peak = std::max(peak, std::fabs(buffer[size_t(i)]));
        position += count;
        if (length > 0 ? job.tick(std::min(1.0, double(position) / length) * analysisShare) : job.stopped())
            return std::nullopt;
    }
    if (position == 0) {
        qCWarning(lcMedia) << "no sound to measure in" << path;
        return std::nullopt;
    }
    return peak;
}

} // namespace

std::optional<OutputFormat> outputFormat(const Media::AudioOut &target, const SourceFormat &source)
{
    using Kind = Media::AudioOut::Kind;
    OutputFormat out;
    out.sampleRate = source.sampleRate;
    out.channels = target.kind == Kind::mono ? 1 : source.channels;
    const int depth = source.bitDepth.value_or(16);
    auto aac = [&](qint64 bitRate) {
        out.writer = OutputFormat::Writer::encoder;
        out.codec = QStringLiteral("aac");
        out.bitRate = bitRate;
        return out;
    };
    switch (target.kind) {
    case Kind::lossless: {
        const int major = container(target.extension);
        if (major == SF_FORMAT_FLAC) {
            out.sndfileFormat = SF_FORMAT_FLAC | (std::clamp(depth, 16, 24) > 16 ? SF_FORMAT_PCM_24 : SF_FORMAT_PCM_16);
        } else {
            // Integer samples: big-endian but in a WAV file (whose own order is little-endian).
            const int endian = major == SF_FORMAT_WAV ? SF_ENDIAN_FILE : SF_ENDIAN_BIG;
            out.sndfileFormat = major | endian | (depth < 24 ? SF_FORMAT_PCM_16 : SF_FORMAT_PCM_24);
        }
        return out;
    }
    case Kind::smaller:
        if (source.sampleRate > 48000)
            return std::nullopt;
        return aac(source.channels == 1 ? 64000 : 96000);
    case Kind::normalized:
    case Kind::mono:
        if (source.keepsFormat) {
            if (source.sndfileFormat) {
                out.sndfileFormat = *source.sndfileFormat;
                return out;
            }
            // Sound that libsndfile does not write (AAC or ALAC in an M4A file) keeps its codec and rate.
            out.writer = OutputFormat::Writer::encoder;
            out.codec = source.codec == u"alac" || source.codec == u"flac" ? source.codec : QStringLiteral("aac");
            out.bitRate = source.bitRate > 0 ? source.bitRate : 256000;
            return out;
        }
        return aac(256000);
    }
    return std::nullopt;
}

std::optional<float> gain(float peak)
{
    if (!(peak > 0))
        return std::nullopt;
    return normalizedPeak / peak;
}

void mixDown(float *samples, qint64 frames, int channels)
{
    for (qint64 frame = 0; frame < frames; ++frame) {
        float sum = 0;
        for (int channel = 0; channel < channels; ++channel)
            sum += samples[frame * channels + channel];
        samples[frame] = sum / float(channels);
    }
}

Result convert(const QString &source, const QString &output, const Media::AudioOut &target, Job &job)
{
    using Kind = Media::AudioOut::Kind;
    std::unique_ptr<AudioFiles::Source> in = AudioFiles::open(source);
    if (!in)
        return Result::failed;
    const int channels = in->channels();
    SourceFormat format{channels, in->sampleRate(), in->bitDepth(), in->sndfileFormat(), in->codec(), in->bitRate(),
                        Media::keepsFormat(source)};
    const std::optional<OutputFormat> out = outputFormat(target, format);
    if (!out) {
        qCWarning(lcMedia) << "a smaller copy of sound at" << format.sampleRate << "Hz is refused:" << source;
        return Result::failed;
    }
    std::vector<float> buffer(size_t(chunkFrames) * size_t(channels));
    const double length = double(std::max<qint64>(1, in->length()));

    float factor = 1;
    float sourcePeak = 1;
    double start = 0;
    if (target.kind == Kind::normalized) {
        const std::optional<float> found = peakOf(*in, buffer, length, job, source);
        if (!found)
            return job.stopped() ? Result::stopped : Result::failed;
        if (!(*found > 0)) {
            qCWarning(lcMedia) << "a silent file is not normalised:" << source;
            return Result::failed;
        }
        sourcePeak = *found;
        factor = *gain(sourcePeak);
        if (!in->rewind())
            return Result::failed;
        start = analysisShare;
    }

    // One whole writing of the output, its progress running from `from` to `to`.
    auto writeAll = [&](float scale, double from, double to) {
        std::unique_ptr<AudioFiles::Sink> sink =
            out->writer == OutputFormat::Writer::sndfile
                ? AudioFiles::createSndfile(output, out->sndfileFormat, out->sampleRate, out->channels)
                : AudioFiles::createEncoded(output, out->codec.toLatin1().constData(), out->bitRate, out->sampleRate,
                                            out->channels);
        if (!sink)
            return Result::failed;
        // Chunk after chunk: read, change in place, write; a failed write fails the whole conversion.
        auto pump = [&](auto &samples, auto read, auto change, auto write) {
            qint64 position = 0;
            for (;;) {
                const qint64 count = read(samples.data());
                if (count < 0) {
                    qCWarning(lcMedia) << "cannot read" << source;
                    return Result::failed;
                }
                if (count == 0)
                    break;
                change(samples.data(), count);
                if (!write(samples.data(), count)) {
                    qCWarning(lcMedia) << "cannot write the sound of" << source;
                    return Result::failed;
                }
                position += count;
                if (job.tick(from + std::min(1.0, double(position) / length) * (to - from)))
                    return Result::stopped;
            }
            if (!sink->finish()) {
                qCWarning(lcMedia) << "cannot finish the sound of" << source;
                return Result::failed;
            }
            return Result::done;
        };
        // A lossless copy between libsndfile's integer formats moves integers: no float step, so 16-bit sound
        // comes out bit for bit, and as fast as the formats go.
        const int encoding = format.sndfileFormat ? (*format.sndfileFormat & SF_FORMAT_SUBMASK) : 0;
        if (target.kind == Kind::lossless && format.sndfileFormat && out->writer == OutputFormat::Writer::sndfile
            && encoding != SF_FORMAT_FLOAT && encoding != SF_FORMAT_DOUBLE) {
            std::vector<int> integers(size_t(chunkFrames) * size_t(channels));
            return pump(
                integers, [&](int *samples) { return in->readIntegers(samples, chunkFrames); }, [](int *, qint64) {},
                [&](const int *samples, qint64 count) { return sink->writeIntegers(samples, count); });
        }
        return pump(
            buffer, [&](float *samples) { return in->read(samples, chunkFrames); },
            [&](float *samples, qint64 count) {
                if (target.kind == Kind::mono) {
                    mixDown(samples, count, channels);
                } else if (scale != 1) {
                    for (qint64 i = 0; i < count * channels; ++i)
                        samples[i] *= scale;
                }
            },
            [&](const float *samples, qint64 count) { return sink->write(samples, count); });
    };

    if (target.kind != Kind::normalized || out->writer != OutputFormat::Writer::encoder)
        return writeAll(factor, start, 1);

    // An encoder's output can peak above the samples it was given (a lossy codec rings around what it leaves
    // out, by some per cent that wanders from one gain to the next), so the written file is read back and,
    // while it peaks above the target, written again with the gain lowered by the largest overshoot seen,
    // each time aiming a step lower. Each writing takes two thirds of the progress still left.
    float overshoot = 1;
    double from = start;
    for (int writing = 1;; ++writing) {
        const bool last = writing == mostNormalizedWritings;
        const double to = last ? 1 : from + (1 - from) * 2 / 3;
        if (const Result written = writeAll(factor, from, to); written != Result::done)
            return written;
        std::unique_ptr<AudioFiles::Source> back = AudioFiles::open(output);
        std::vector<float> samples(back ? size_t(chunkFrames) * size_t(back->channels()) : 0);
        const std::optional<float> peak = back ? peakOf(*back, samples, 0, job, output) : std::nullopt;
        if (!peak) {
            if (job.stopped())
                return Result::stopped;
            qCWarning(lcMedia) << "the normalised sound cannot be read back to check its peak:" << output;
            return Result::failed;
        }
        if (*peak <= normalizedPeak * peakSlack)
            return Result::done;
        if (last) {
            qCWarning(lcMedia) << "the encoder still takes the normalised sound to" << *peak << ":" << output;
            return Result::done;
        }
        overshoot = std::max(overshoot, *peak / (factor * sourcePeak));
        factor = normalizedPeak * (1 - aimStep * float(writing)) / (sourcePeak * overshoot);
        if (!in->rewind())
            return Result::failed;
        from = to;
    }
}

} // namespace AudioConvert
