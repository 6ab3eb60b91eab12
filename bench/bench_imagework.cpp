// The picture and PDF work of the drop actions on photo-sized files: twenty 12-megapixel JPEGs to PNG and
// to HEIC, with ImageMagick's convert doing the same files one after another in the same run as the yardstick;
// the size search that compresses one such photo to 500 KB; and fifty ten-page PDFs combined into one.

#include "dropchild/imagecompression.h"
#include "dropchild/images.h"
#include "dropchild/pdfs.h"

#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QPdfWriter>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

constexpr int photos = 20;

// A photo-like picture: soft gradients under fine noise, so that it compresses as a camera's photo does.
QImage photo(int width, int height, quint32 seed)
{
    QImage image(width, height, QImage::Format_RGB32);
    QRandomGenerator random(seed);
    for (int y = 0; y < height; ++y) {
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < width; ++x) {
            const int noise = int(random.bounded(24u)) - 12;
            line[x] = qRgb(qBound(0, x * 255 / width + noise, 255), qBound(0, y * 255 / height + noise, 255),
                           qBound(0, (x + y) * 127 / (width + height) + 64 + noise, 255));
        }
    }
    return image;
}

// Twenty 4000 × 3000 JPEGs at quality 90, made once for every benchmark of the run.
class Photos {
public:
    static const Photos &get()
    {
        static const Photos made;
        return made;
    }
    QStringList files;

private:
    Photos()
    {
        for (int i = 0; i < photos; ++i) {
            const QString path = m_dir.filePath(QStringLiteral("photo %1.jpg").arg(i + 1));
            photo(4000, 3000, quint32(i + 1)).save(path, "JPEG", 90);
            files << path;
        }
    }
    QTemporaryDir m_dir;
};

// Our conversion of the twenty photos, one after another, as the drop-action child does them.
void twentyPhotos(benchmark::State &state)
{
    const Photos &input = Photos::get();
    const auto format = state.range(0) ? ImageFiles::Format::heic : ImageFiles::Format::png;
    const QString ext = state.range(0) ? QStringLiteral("heic") : QStringLiteral("png");
    for (auto _ : state) {
        QTemporaryDir out;
        for (const QString &file : input.files)
            if (!Images::convert(file, out.filePath(QFileInfo(file).completeBaseName() + QLatin1Char('.') + ext), format))
                state.SkipWithError("a conversion failed");
    }
}
BENCHMARK(twentyPhotos)->Arg(0)->Arg(1)->ArgName("heic")->Unit(benchmark::kSecond)->Iterations(1);

// ImageMagick on the same photos, one process a photo, PNG as it writes it by default and HEIC at quality 90.
void twentyPhotosImageMagick(benchmark::State &state)
{
    const QString convert = QStringLiteral("/usr/bin/convert");
    if (!QFileInfo(convert).isExecutable()) {
        state.SkipWithError("ImageMagick is not installed (scripts/bootstrap installs it)");
        return;
    }
    const Photos &input = Photos::get();
    const QString ext = state.range(0) ? QStringLiteral("heic") : QStringLiteral("png");
    for (auto _ : state) {
        QTemporaryDir out;
        for (const QString &file : input.files) {
            QStringList arguments{file};
            if (state.range(0))
                arguments << QStringLiteral("-quality") << QStringLiteral("90");
            arguments << out.filePath(QFileInfo(file).completeBaseName() + QLatin1Char('.') + ext);
            if (QProcess::execute(convert, arguments) != 0)
                state.SkipWithError("ImageMagick failed");
        }
    }
}
BENCHMARK(twentyPhotosImageMagick)->Arg(0)->Arg(1)->ArgName("heic")->Unit(benchmark::kSecond)->Iterations(1);

// The size search for one photo: 500 KB as JPEG.
void compressTo500KB(benchmark::State &state)
{
    const QString file = Photos::get().files.first();
    for (auto _ : state) {
        const std::optional<QByteArray> data = ImageCompression::compressed(file, ImageCompression::Mode::size(500'000), ImageFiles::Format::jpeg);
        if (!data || data->size() > 500'000)
            state.SkipWithError("no encoding within 500 KB");
        benchmark::DoNotOptimize(data);
    }
}
BENCHMARK(compressTo500KB)->Unit(benchmark::kMillisecond)->Iterations(5);

// The image compression editor's estimate: the three sampled photos compressed as the controls say, with the
// first preset, a reduction by half, or a size of 500 KB.
void compressionEstimate(benchmark::State &state)
{
    const QList<ImageCompression::Mode> modes{ImageCompression::presets().first().mode, ImageCompression::Mode::reduce(0.5),
                                              ImageCompression::Mode::size(500'000)};
    const ImageCompression::Mode mode = modes[state.range(0)];
    const QStringList sample = Photos::get().files.mid(0, 3);
    for (auto _ : state) {
        const auto sizes = ImageCompression::sizes(sample, mode, ImageFiles::Format::jpeg, [] { return false; });
        if (!sizes || sizes->made <= 0)
            state.SkipWithError("no estimate");
        benchmark::DoNotOptimize(sizes);
    }
}
BENCHMARK(compressionEstimate)->DenseRange(0, 2)->ArgName("preset|half|500KB")->Unit(benchmark::kMillisecond)->Iterations(3);

// Fifty PDFs of ten Letter pages with text, combined into one.
void combineFiftyPDFs(benchmark::State &state)
{
    QTemporaryDir dir;
    QStringList files;
    for (int i = 0; i < 50; ++i) {
        const QString path = dir.filePath(QStringLiteral("part %1.pdf").arg(i + 1));
        QPdfWriter writer(path);
        writer.setPageSize(QPageSize(QPageSize::Letter));
        QPainter painter(&writer);
        for (int page = 0; page < 10; ++page) {
            if (page > 0)
                writer.newPage();
            painter.drawText(QPointF(200, 400), QStringLiteral("Part %1, page %2").arg(i + 1).arg(page + 1));
        }
        painter.end();
        files << path;
    }
    for (auto _ : state) {
        const QString out = dir.filePath(QStringLiteral("Combined.pdf"));
        QFile::remove(out);
        if (!PDFs::combine(files, out))
            state.SkipWithError("combining failed");
    }
}
BENCHMARK(combineFiftyPDFs)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace
