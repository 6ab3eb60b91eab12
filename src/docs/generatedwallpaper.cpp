#include "docs/generatedwallpaper.h"

#include "docs/backdrops.h"
#include "docs/docsoutput.h"
#include "ring/imageblur.h"
#include "docs/logging.h"

#include <QColorSpace>
#include <QDir>
#include <QImageReader>
#include <QRandomGenerator>
#include <QtConcurrent/QtConcurrentMap>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <vector>

namespace Wallpaper {

namespace {

QColor p3(int r, int g, int b)
{
    return QColor::fromRgbF(r / 255.f, g / 255.f, b / 255.f);
}

// The rows of the picture are drawn in bands, one band per task.
constexpr int band = 32;

template <class F>
void forBands(int height, F work)
{
    std::vector<int> starts;
    for (int y = 0; y < height; y += band)
        starts.push_back(y);
    QtConcurrent::blockingMap(starts, [&](int y0) { work(y0, std::min(height, y0 + band)); });
}

// The glows laid over the base colour, source over, each a radial ramp of its colour: opacity alpha at the
// centre, alpha × 0.45 at 45 % of the radius, nothing at the radius and beyond.
void drawGlows(uchar *bits, qsizetype bpl, int w, int h, const QList<Glow> &list)
{
    forBands(h, [&](int y0, int y1) {
        for (int y = y0; y < y1; ++y) {
            auto *row = reinterpret_cast<QRgb *>(bits + y * bpl);
            const double py = h - (y + 0.5); // distances are measured from the bottom edge
            for (const Glow &g : list) {
                const double cx = g.x * w, cy = g.y * h, r = g.radius * w;
                const double dy = py - cy;
                if (std::abs(dy) >= r)
                    continue;
                const double half = std::sqrt(r * r - dy * dy);
                const int x0 = std::max(0, int(std::floor(cx - half))), x1 = std::min(w, int(std::ceil(cx + half)));
                const double cr = g.color.redF() * 255, cg = g.color.greenF() * 255, cb = g.color.blueF() * 255;
                for (int x = x0; x < x1; ++x) {
                    const double dx = x + 0.5 - cx;
                    const double t = std::sqrt(dx * dx + dy * dy) / r;
                    if (t >= 1)
                        continue;
                    const double a = t < 0.45 ? g.alpha * (1 - t / 0.45 * 0.55) : g.alpha * 0.45 * (1 - (t - 0.45) / 0.55);
                    const QRgb d = row[x];
                    auto over = [a](double src, int dst) { return int(std::lround(src * a + dst * (1 - a))); };
                    row[x] = qRgba(over(cr, qRed(d)), over(cg, qGreen(d)), over(cb, qBlue(d)), 255);
                }
            }
        }
    });
}

// Grain: every pixel a grey of a random level at a random opacity up to `factor`, laid over the picture.
void drawGrain(uchar *bits, qsizetype bpl, int w, int h, double factor, quint32 seed)
{
    // Opacities in 1/65536, one per possible random byte.
    std::array<quint32, 256> opacity{};
    for (int v = 0; v < 256; ++v)
        opacity[size_t(v)] = quint32(std::lround(factor * v / 255.0 * 65536));
    forBands(h, [&](int y0, int y1) {
        // A small xorshift generator per band: uniform enough for grain, and cheap per pixel.
        quint32 state = (seed ^ quint32(y0 * 2654435761u)) | 1;
        for (int y = y0; y < y1; ++y) {
            auto *row = reinterpret_cast<QRgb *>(bits + y * bpl);
            for (int x = 0; x < w; ++x) {
                state ^= state << 13;
                state ^= state >> 17;
                state ^= state << 5;
                const quint32 level = state & 0xff; // the grey is the random green value
                const quint32 a = opacity[(state >> 8) & 0xff];
                const QRgb d = row[x];
                auto over = [&](quint32 dst) { return (level * a + dst * (65536 - a) + 32768) >> 16; };
                row[x] = qRgba(int(over(quint32(qRed(d)))), int(over(quint32(qGreen(d)))), int(over(quint32(qBlue(d)))), 255);
            }
        }
    });
}

} // namespace

QColor base(bool dark)
{
    return dark ? p3(22, 12, 38) : p3(255, 244, 234);
}

const QList<Glow> &glows(bool dark)
{
    static const QList<Glow> darkGlows{
        {p3(255, 170, 60), 0.10, 0.95, 0.42, 0.95}, {p3(255, 104, 52), 0.22, 0.62, 0.48, 0.90},
        {p3(232, 52, 110), 0.42, 0.30, 0.46, 0.85}, {p3(124, 70, 255), 0.80, 0.22, 0.50, 0.85},
        {p3(70, 40, 160), 0.95, 0.85, 0.45, 0.80},  {p3(150, 60, 170), 0.62, 0.70, 0.35, 0.55},
        {p3(210, 70, 96), 0.04, 0.08, 0.34, 0.70},
    };
    static const QList<Glow> lightGlows{
        {p3(255, 214, 128), 0.08, 0.95, 0.45, 0.95}, {p3(255, 170, 130), 0.24, 0.60, 0.48, 0.85},
        {p3(255, 150, 185), 0.45, 0.28, 0.46, 0.75}, {p3(190, 170, 255), 0.82, 0.22, 0.50, 0.80},
        {p3(175, 210, 255), 0.95, 0.88, 0.42, 0.70}, {p3(255, 200, 220), 0.62, 0.72, 0.32, 0.50},
    };
    return dark ? darkGlows : lightGlows;
}

double grain(bool dark)
{
    return dark ? 0.035 : 0.025;
}

QString folder()
{
    return QDir(DocsShots::sourceRoot()).filePath(QStringLiteral("media/launch/wallpapers"));
}

QString fileName(bool dark)
{
    return dark ? QStringLiteral("ondrel-dark.jpg") : QStringLiteral("ondrel-light.jpg");
}

QString url(bool dark)
{
    return QDir(folder()).filePath(fileName(dark));
}

QImage image(bool dark, QSizeF cover)
{
    QImageReader reader(url(dark));
    const QSize full = reader.size();
    if (!cover.isEmpty() && !full.isEmpty()) {
        // Read no larger than it is drawn: the reader scales a JPEG while it decodes it.
        const double k = std::max(cover.width() / full.width(), cover.height() / full.height());
        if (k < 1)
            reader.setScaledSize(QSize(int(std::ceil(full.width() * k)), int(std::ceil(full.height() * k))));
    }
    return reader.read();
}

QImage render(bool dark)
{
    // The glows and their blur hold nothing finer than the blur's deviation of 120 pixels: they are drawn
    // and blurred at a quarter of the size and scaled up; the grain is laid on at full size.
    constexpr int reduced = 4;
    QImage field(pixels / reduced, QImage::Format_ARGB32_Premultiplied);
    if (field.isNull()) {
        qCWarning(lcDocs) << "no memory for a wallpaper of" << pixels;
        return {};
    }
    field.fill(base(dark));
    drawGlows(field.bits(), field.bytesPerLine(), field.width(), field.height(), glows(dark));
    ImageBlur::blurInPlace(field, 120.0 / reduced);
    QImage picture = field.scaled(pixels, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                         .convertToFormat(QImage::Format_ARGB32_Premultiplied);
    if (picture.isNull()) {
        qCWarning(lcDocs) << "no memory for a wallpaper of" << pixels;
        return {};
    }
    drawGrain(picture.bits(), picture.bytesPerLine(), pixels.width(), pixels.height(), grain(dark),
              QRandomGenerator::global()->generate());
    // The values are Display P3 values as given: the picture is tagged, never converted.
    picture.setColorSpace(QColorSpace::DisplayP3);
    return picture;
}

bool renderAll(const QString &target)
{
    if (!QDir().mkpath(target))
        qCWarning(lcDocs) << "wallpaper folder could not be made:" << target;
    // Both names are asked for before either picture is drawn.
    bool mayWrite = true;
    for (const bool dark : {false, true})
        mayWrite &= DocsOutput::mayWrite(QDir(target).filePath(fileName(dark)));
    if (!mayWrite)
        return false;
    bool allWritten = true;
    for (const bool dark : {false, true}) {
        const QImage picture = render(dark);
        const QString path = QDir(target).filePath(fileName(dark));
        if (picture.isNull()) {
            std::fprintf(stderr, "could not render %s\n", qPrintable(fileName(dark)));
            allWritten = false;
            continue;
        }
        if (!DocsOutput::writeImage(picture.convertToFormat(QImage::Format_RGB32), path, "jpg", 92)) {
            allWritten = false;
            continue;
        }
        std::printf("wrote %s\n", qPrintable(fileName(dark)));
        std::fflush(stdout);
    }
    return allWritten;
}

} // namespace Wallpaper
