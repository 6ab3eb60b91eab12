#include "backends/media/gifmaker.h"

#include "backends/gif/gifwriter.h"
#include "backends/media/av.h"
#include "backends/media/logging.h"
#include "backends/media/videoreader.h"

#include <QFile>
#include <QImage>

#include <cmath>
#include <memory>

namespace GifMaker {

namespace {

// How far from its sampling time a frame may come.
constexpr double tolerance = 1.0 / 24;

// The frames of the sampling times, in order. A time takes the nearest frame within the tolerance, else the
// frame on screen at that time, so a movie with fewer frames per second than the GIF still plays at its
// own speed.
QList<QImage> takeFrames(VideoReader &reader, const QList<double> &times, Job &job, bool &stopped)
{
    QList<QImage> taken;
    taken.reserve(times.size());
    // The frame on screen so far, and its picture once one time has taken it (pictures are made only for
    // the frames taken: most decoded frames fall between the sampling times).
    av::Frame shown = av::frame();
    double shownTime = 0;
    bool hasShown = false;
    QImage shownImage;
    auto pictureOfShown = [&] {
        if (shownImage.isNull())
            shownImage = reader.image(shown.get());
        return shownImage;
    };
    while (taken.size() < times.size()) {
        double time = 0;
        const AVFrame *frame = reader.nextDecoded(&time);
        if (!frame)
            break;
        QImage frameImage;
        while (taken.size() < times.size() && times[taken.size()] < time) {
            const double at = times[taken.size()];
            const bool nextIsNearer = !hasShown || time - at < at - shownTime;
            if (nextIsNearer && (time - at <= tolerance || !hasShown)) {
                if (frameImage.isNull())
                    frameImage = reader.image(frame);
                taken.append(frameImage);
            } else {
                taken.append(pictureOfShown());
            }
        }
        av_frame_unref(shown.get());
        av_frame_ref(shown.get(), frame);
        shownTime = time;
        hasShown = true;
        shownImage = frameImage;
        if (job.tick(0.8 * double(taken.size()) / double(times.size()))) {
            stopped = true;
            return {};
        }
    }
    // Times at or past the last frame show the last frame.
    while (hasShown && taken.size() < times.size())
        taken.append(pictureOfShown());
    return taken;
}

bool encode(const QList<QImage> &frames, const QString &output, Job &job, bool &stopped)
{
    QList<GifWriter::Frame> timed;
    timed.reserve(frames.size());
    for (int i = 0; i < frames.size(); ++i)
        timed.append({frames[i], int(hundredths(i + 1) - hundredths(i))});
    QFile file(output);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        qCWarning(lcMedia) << "cannot write" << output << file.errorString();
        return false;
    }
    GifWriter::Options options;
    options.loop = true;
    options.onward = [&](double fraction) { return !job.tick(0.8 + 0.2 * fraction); };
    const GifWriter::Result result = GifWriter::write(file, timed, options);
    if (result == GifWriter::Result::stopped) {
        stopped = true;
        return false;
    }
    if (result != GifWriter::Result::done)
        return false;
    // A full disk shows here at the latest.
    const qint64 written = file.pos();
    if (!file.flush() || file.size() != written) {
        qCWarning(lcMedia) << "cannot finish" << output << file.errorString();
        return false;
    }
    file.close();
    return true;
}

} // namespace

QList<double> samples(double seconds)
{
    if (!(seconds > 0) || seconds > longest)
        return {};
    const int count = std::max(1, int(seconds * framesPerSecond));
    QList<double> times;
    times.reserve(count);
    for (int i = 0; i < count; ++i)
        times.append(double(i) / framesPerSecond);
    return times;
}

int64_t hundredths(int frame)
{
    return std::llround(double(frame) * 100.0 / framesPerSecond);
}

Result make(const QString &source, const QString &output, Job &job)
{
    VideoReader reader(source);
    if (!reader.isValid())
        return Result::failed;
    const QList<double> times = samples(reader.duration());
    if (times.isEmpty()) {
        qCWarning(lcMedia) << "no GIF of a movie of" << reader.duration() << "s:" << source;
        return Result::failed;
    }
    reader.setMaximumSize(QSize(bound, bound));
    bool stopped = false;
    const QList<QImage> frames = takeFrames(reader, times, job, stopped);
    if (stopped)
        return Result::stopped;
    if (frames.isEmpty()) {
        qCWarning(lcMedia) << "no frame for a GIF in" << source;
        return Result::failed;
    }
    if (!encode(frames, output, job, stopped))
        return stopped ? Result::stopped : Result::failed;
    return Result::done;
}

} // namespace GifMaker
