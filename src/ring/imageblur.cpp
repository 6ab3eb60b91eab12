#include "ring/imageblur.h"

#include <QColorSpace>
#include <QtConcurrent/QtConcurrentMap>

#include <algorithm>
#include <array>
#include <cmath>
#include <numeric>
#include <vector>

namespace ImageBlur {

namespace {

// Pixels of one row or strip handed to one task.
constexpr int stripWidth = 32;

struct Box {
    int radius;
    quint64 inverse; // (1 << 32) / span, so that sum × inverse >> 32 divides by the span

    explicit Box(int r) : radius(r), inverse((quint64(1) << 32) / quint64(2 * r + 1)) {}
    quint32 divide(quint64 sum) const { return quint32((sum * inverse + (quint64(1) << 31)) >> 32); }
};

quint32 pack(const quint64 *sum, const Box &box)
{
    return std::min<quint32>(255, box.divide(sum[0])) | std::min<quint32>(255, box.divide(sum[1])) << 8
        | std::min<quint32>(255, box.divide(sum[2])) << 16 | std::min<quint32>(255, box.divide(sum[3])) << 24;
}

void add(quint64 *sum, quint32 v, qint64 times = 1)
{
    for (int c = 0; c < 4; ++c)
        sum[c] += quint64(qint64((v >> (8 * c)) & 0xff) * times);
}

void sub(quint64 *sum, quint32 v)
{
    for (int c = 0; c < 4; ++c)
        sum[c] -= (v >> (8 * c)) & 0xff;
}

// One box pass along a line of `n` pixels `stride` apart, edges extended; `line` is scratch of n pixels.
void boxLine(quint32 *px, qsizetype stride, int n, const Box &box, std::vector<quint32> &line)
{
    line.resize(size_t(n));
    for (int i = 0; i < n; ++i)
        line[size_t(i)] = px[i * stride];
    const int r = box.radius;
    auto at = [&](int i) { return line[size_t(std::clamp(i, 0, n - 1))]; };
    quint64 sum[4] = {0, 0, 0, 0};
    for (int i = -r; i <= r; ++i)
        add(sum, at(i));
    for (int i = 0; i < n; ++i) {
        px[i * stride] = pack(sum, box);
        add(sum, at(i + r + 1));
        sub(sum, at(i - r));
    }
}

// The pixels of a picture, taken once on the calling thread so that worker threads never touch the QImage.
struct Pixels {
    uchar *bits;
    qsizetype bytesPerLine;
    int width, height;
    quint32 *row(int y) const { return reinterpret_cast<quint32 *>(bits + qsizetype(y) * bytesPerLine); }
};

Pixels pixelsOf(QImage &image)
{
    if (image.format() != QImage::Format_ARGB32_Premultiplied)
        image.convertTo(QImage::Format_ARGB32_Premultiplied);
    return {image.bits(), image.bytesPerLine(), image.width(), image.height()};
}

// One box pass down the columns x0 ..< x1, keeping a running sum per column and reading rows in order.
void boxColumns(const Pixels &image, int x0, int x1, const Box &box)
{
    const int h = image.height, cols = x1 - x0, r = box.radius;
    auto row = [&](int y) -> const quint32 * { return image.row(std::clamp(y, 0, h - 1)) + x0; };
    std::vector<quint64> sums(size_t(cols) * 4, 0);
    std::vector<quint32> out(size_t(cols) * size_t(h));
    for (int y = -r; y <= r; ++y) {
        const quint32 *in = row(y);
        for (int x = 0; x < cols; ++x)
            add(&sums[size_t(x) * 4], in[x]);
    }
    for (int y = 0; y < h; ++y) {
        quint32 *o = &out[size_t(y) * size_t(cols)];
        const quint32 *plus = row(y + r + 1), *minus = row(y - r);
        for (int x = 0; x < cols; ++x) {
            quint64 *s = &sums[size_t(x) * 4];
            o[x] = pack(s, box);
            add(s, plus[x]);
            sub(s, minus[x]);
        }
    }
    for (int y = 0; y < h; ++y)
        std::copy_n(&out[size_t(y) * size_t(cols)], cols, image.row(y) + x0);
}

// A picture of fewer pixels is worked on the calling thread: handing it to other threads costs more than it
// saves, and the ring's frosted backdrop (a quarter of a screen) then wakes no pool.
constexpr qint64 threadedFrom = qint64(1) << 20;

// `work` over `count` lines of the picture in chunks of `chunk`, on the pool's threads for a large picture.
template <class F>
void forChunks(const Pixels &px, int count, int chunk, F work)
{
    if (qint64(px.width) * px.height < threadedFrom) {
        work(0, count);
        return;
    }
    std::vector<int> starts;
    for (int i = 0; i < count; i += chunk)
        starts.push_back(i);
    QtConcurrent::blockingMap(starts, [&](int start) { work(start, std::min(count, start + chunk)); });
}

// One box pass along the rows, then one down the columns; a radius below 1 changes nothing.
void boxPass(const Pixels &px, int radius)
{
    if (radius < 1)
        return;
    const Box box(radius);
    forChunks(px, px.height, 16, [&](int y0, int y1) {
        std::vector<quint32> line;
        for (int y = y0; y < y1; ++y)
            boxLine(px.row(y), 1, px.width, box, line);
    });
    forChunks(px, px.width, stripWidth, [&](int x0, int x1) { boxColumns(px, x0, x1, box); });
}

// The alpha passes: one horizontal box pass, row by row; outside the mask counts as transparent.
void alphaRows(const uchar *src, uchar *dst, int w, int h, qsizetype bpl, int radius)
{
    const int span = 2 * radius + 1;
    const uint inverse = (1u << 16) / uint(span) + 1;
    for (int y = 0; y < h; ++y) {
        const uchar *in = src + y * bpl;
        uchar *out = dst + y * bpl;
        uint sum = 0;
        for (int i = 0; i <= std::min(radius, w - 1); ++i)
            sum += in[i];
        for (int x = 0; x < w; ++x) {
            out[x] = uchar(std::min<uint>(255, (sum * inverse) >> 16));
            if (x + radius + 1 < w)
                sum += in[x + radius + 1];
            if (x - radius >= 0)
                sum -= in[x - radius];
        }
    }
}

// One vertical box pass, also row by row (one running sum per column), which keeps memory access in order.
void alphaColumns(const uchar *src, uchar *dst, int w, int h, qsizetype bpl, int radius, std::vector<uint> &sums)
{
    const int span = 2 * radius + 1;
    const uint inverse = (1u << 16) / uint(span) + 1;
    sums.assign(size_t(w), 0);
    for (int y = 0; y <= std::min(radius, h - 1); ++y)
        for (int x = 0; x < w; ++x)
            sums[x] += src[y * bpl + x];
    for (int y = 0; y < h; ++y) {
        uchar *out = dst + y * bpl;
        for (int x = 0; x < w; ++x)
            out[x] = uchar(std::min<uint>(255, (sums[x] * inverse) >> 16));
        if (y + radius + 1 < h) {
            const uchar *add = src + (y + radius + 1) * bpl;
            for (int x = 0; x < w; ++x)
                sums[x] += add[x];
        }
        if (y - radius >= 0) {
            const uchar *remove = src + (y - radius) * bpl;
            for (int x = 0; x < w; ++x)
                sums[x] -= remove[x];
        }
    }
}

} // namespace

std::array<int, 3> boxRadii(double sigma)
{
    constexpr int n = 3;
    const double ideal = std::sqrt(12 * sigma * sigma / n + 1);
    int lower = int(std::floor(ideal));
    if (lower % 2 == 0)
        --lower;
    const int upper = lower + 2;
    const double mIdeal = (12 * sigma * sigma - n * lower * lower - 4 * n * lower - 3 * n) / (-4.0 * lower - 4);
    const int m = int(std::lround(mIdeal));
    std::array<int, 3> radii{};
    for (int i = 0; i < n; ++i)
        radii[size_t(i)] = ((i < m ? lower : upper) - 1) / 2;
    return radii;
}

void gaussian(QImage &image, double sigma)
{
    if (image.isNull() || sigma < 0.5)
        return;
    // A wide blur leaves nothing finer than a few pixels, so it is worked out on a picture a power of two
    // smaller and scaled back: the same result for a fraction of the work.
    int f = 1;
    while (f < 8 && sigma / (2 * f) >= 6)
        f *= 2;
    if (f > 1) {
        const QSize full = image.size();
        const double ratio = image.devicePixelRatio();
        const QColorSpace space = image.colorSpace();
        QImage small = image.scaled((full.width() + f - 1) / f, (full.height() + f - 1) / f, Qt::IgnoreAspectRatio,
                                    Qt::SmoothTransformation);
        blurInPlace(small, sigma / f);
        image = small.scaled(full, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                    .convertToFormat(QImage::Format_ARGB32_Premultiplied);
        image.setDevicePixelRatio(ratio);
        image.setColorSpace(space);
        return;
    }
    blurInPlace(image, sigma);
}

void blurInPlace(QImage &image, double sigma)
{
    if (image.isNull() || sigma < 0.5)
        return;
    const Pixels px = pixelsOf(image);
    for (int radius : boxRadii(sigma))
        boxPass(px, radius);
}

void boxes(QImage &image, int radius, int passes)
{
    if (image.isNull() || radius < 1)
        return;
    const Pixels px = pixelsOf(image);
    for (int pass = 0; pass < passes; ++pass)
        boxPass(px, radius);
}

void gaussianAlpha(QImage &mask, double sigma)
{
    if (sigma < 0.5)
        return;
    const int w = mask.width(), h = mask.height();
    const qsizetype bpl = mask.bytesPerLine();
    QImage scratch(w, h, QImage::Format_Alpha8);
    std::vector<uint> sums;
    uchar *a = mask.bits(), *b = scratch.bits();
    for (int radius : boxRadii(sigma)) {
        if (radius < 1)
            continue;
        alphaRows(a, b, w, h, bpl, radius);
        alphaColumns(b, a, w, h, bpl, radius, sums);
    }
}

void saturate(QImage &image, double factor)
{
    if (image.isNull() || factor == 1)
        return;
    const Pixels pixels = pixelsOf(image);
    forChunks(pixels, pixels.height, 32, [&](int y0, int y1) {
        for (int y = y0; y < y1; ++y) {
            auto *px = reinterpret_cast<QRgb *>(pixels.row(y));
            for (int x = 0; x < pixels.width; ++x) {
                const QRgb v = px[x];
                const int a = qAlpha(v);
                const double r = qRed(v), g = qGreen(v), b = qBlue(v);
                const double lum = 0.2125 * r + 0.7154 * g + 0.0721 * b;
                auto channel = [&](double c) { return int(std::clamp(std::lround(lum + factor * (c - lum)), 0L, long(a))); };
                px[x] = qRgba(channel(r), channel(g), channel(b), a);
            }
        }
    });
}

} // namespace ImageBlur
