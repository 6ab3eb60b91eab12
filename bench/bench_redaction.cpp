// Burning redaction boxes in: a 12-megapixel photo with ten blurred boxes, as a save does (budget 150 ms),
// and one 1080p frame of a film with three blurred boxes, as the export does for every frame (budget 8 ms).
// The photo with no box is the floor: the copy of its 48 MB that every burn-in makes.

#include "backends/media/ffmpegfilms.h"
#include "editors/videoedits.h"
#include "editors/redaction.h"
#include "platform/registry.h"

#include <QImage>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

QImage photo(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    QRandomGenerator random(7);
    for (int y = 0; y < height; ++y) {
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < width; ++x) {
            const int noise = int(random.bounded(24u)) - 12;
            line[x] = qRgb(qBound(0, x * 255 / width + noise, 255), qBound(0, y * 255 / height + noise, 255),
                           qBound(0, 96 + noise, 255));
        }
    }
    return image;
}

void photoWithTenBlurs(benchmark::State &state)
{
    const QImage image = photo(4000, 3000);
    // Ten face-sized boxes across the photo.
    QList<geo::Rect> boxes;
    for (int i = 0; i < state.range(0); ++i)
        boxes << geo::Rect(200 + i * 350, 600 + (i % 3) * 700, 320, 380);
    for (auto _ : state) {
        std::optional<QImage> out = Redaction::apply(image, boxes, 1, Redaction::Style::blur, Qt::black);
        benchmark::DoNotOptimize(out);
    }
}
BENCHMARK(photoWithTenBlurs)->Arg(0)->Arg(10)->Unit(benchmark::kMillisecond);

void filmFrameWithThreeBlurs(benchmark::State &state)
{
    QTemporaryDir dir;
    const QString film = dir.filePath(QStringLiteral("frame.mp4"));
    QProcess ffmpeg;
    ffmpeg.start(QStringLiteral("ffmpeg"), {"-v", "error", "-f", "lavfi", "-i", "testsrc2=size=1920x1080:rate=1:duration=1",
                                           "-frames:v", "1", "-c:v", "libx264", "-pix_fmt", "yuv420p", film});
    if (!ffmpeg.waitForFinished(60000) || ffmpeg.exitCode() != 0) {
        state.SkipWithError("ffmpeg cannot make the film");
        return;
    }
    const QList<VideoEdits::Redaction> redactions{{QRectF(100, 100, 300, 360), 0, 10},
                                                  {QRectF(800, 500, 240, 300), 0, 10},
                                                  {QRectF(1400, 200, 400, 120), 0, 10}};
    const platform::ScopedService<Films::Engine> films(std::make_unique<FFmpegFilms>());
    const std::optional<Transcode::Composition> composition =
        VideoEdits::redacting(film, redactions, VideoEdits::Style::blur, Qt::black);
    if (!composition) {
        state.SkipWithError("no composition");
        return;
    }
    const QImage frame = photo(1920, 1080).convertToFormat(QImage::Format_ARGB32);
    for (auto _ : state) {
        QImage out = composition->frame(frame, 0.5);
        benchmark::DoNotOptimize(out);
    }
}
BENCHMARK(filmFrameWithThreeBlurs)->Unit(benchmark::kMillisecond);

} // namespace
