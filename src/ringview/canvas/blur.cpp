/*
 * Blurs pictures in memory with running-sum box filters, whose cost per pixel does not grow with
 * the radius, and colours alpha masks. gaussianAlpha() bounces an 8-bit mask between itself and a
 * scratch buffer, rows one way and columns back, and treats everything outside as transparent, so
 * edges fade. boxExtended() works in place on 32-bit pixels and repeats the edge pixels instead,
 * so borders keep their strength. tinted() turns a mask, blurred or not, into a premultiplied
 * picture of one colour.
 */
#include "ringview/canvas/blur.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

namespace blur {

namespace {

// Three box blurs in a row approximate a Gaussian of deviation `sigma` (pixels): the widths of the three
// boxes are chosen so their combined variance matches.
std::array<int, 3> boxRadii(double sigma)
{
    constexpr int n = 3;
    // A box of width w has variance (w² - 1) / 12; this is the width at which three equal boxes
    // would add up to sigma². It is seldom an odd whole number, so the odd widths around it are
    // mixed.
    const double ideal = std::sqrt(12 * sigma * sigma / n + 1);
    int lower = int(std::floor(ideal));
    if (lower % 2 == 0)
        --lower;
    const int upper = lower + 2;
    const double mIdeal = (12 * sigma * sigma - n * lower * lower - 4 * n * lower - 3 * n) / (-4.0 * lower - 4);
    // How many of the three boxes take the smaller width. For sigma 4 the ideal is 8.06, the
    // widths are 7 and 9, and 1.5 rounds to 2, giving radii 3, 3 and 4.
    const int m = int(std::lround(mIdeal));
    std::array<int, 3> radii{};
    for (int i = 0; i < n; ++i)
        radii[i] = ((i < m ? lower : upper) - 1) / 2;
    return radii;
}

// One horizontal box pass, row by row; outside the picture counts as transparent.
void boxRows(const uchar *src, uchar *dst, int w, int h, qsizetype bpl, int radius)
{
    const int span = 2 * radius + 1;
    // Fixed-point reciprocal that replaces a division per pixel. The added 1 keeps full opacity
    // intact: for span 7, 1785 × 9363 >> 16 is 255, while 9362 would give 254. With long spans it
    // can overshoot, hence the cap at 255 below.
    const uint inverse = (1u << 16) / uint(span) + 1;
    for (int y = 0; y < h; ++y) {
        const uchar *in = src + y * bpl;
        uchar *out = dst + y * bpl;
        uint sum = 0;
        // The window of the first pixel, whose left half lies outside and adds nothing. The
        // divisor remains the full span, which is what fades the edges.
        for (int i = 0; i <= std::min(radius, w - 1); ++i)
            sum += in[i];
        for (int x = 0; x < w; ++x) {
            out[x] = uchar(std::min<uint>(255, (sum * inverse) >> 16));
            if (x + radius + 1 < w)
                sum += in[x + radius + 1];
            // The leaving pixel is read from the source after its output was written, so `src` and
            // `dst` must be different buffers.
            if (x - radius >= 0)
                sum -= in[x - radius];
        }
    }
}

// One vertical box pass, also row by row (one running sum per column), which keeps memory access in order.
void boxColumns(const uchar *src, uchar *dst, int w, int h, qsizetype bpl, int radius, std::vector<uint> &sums)
{
    const int span = 2 * radius + 1;
    const uint inverse = (1u << 16) / uint(span) + 1;
    // Resets the sums for this pass while reusing the caller's storage between passes.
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

// One box-filter pass of odd width 2 × radius + 1 along rows (or columns), edges extended.
void boxPass(QImage &img, int radius, bool horizontal)
{
    // Each byte of a pixel is averaged on its own, which suits premultiplied colour. The image
    // must not be empty.
    const int w = img.width(), h = img.height();
    const int lines = horizontal ? h : w, length = horizontal ? w : h;
    const int window = 2 * radius + 1;
    std::vector<quint32> line(static_cast<size_t>(length));
    auto *bits = reinterpret_cast<quint32 *>(img.bits());
    const qsizetype stride = img.bytesPerLine() / 4;
    for (int l = 0; l < lines; ++l) {
        auto at = [&](int i) -> quint32 & {
            return horizontal ? bits[l * stride + i] : bits[i * stride + l];
        };
        for (int i = 0; i < length; ++i)
            line[size_t(i)] = at(i);
        auto px = [&](int i) { return line[size_t(std::clamp(i, 0, length - 1))]; };
        int sum[4] = {0, 0, 0, 0};
        for (int i = -radius; i <= radius; ++i) {
            const quint32 v = px(i);
            for (int c = 0; c < 4; ++c)
                sum[c] += int((v >> (8 * c)) & 0xff);
        }
        for (int i = 0; i < length; ++i) {
            quint32 out = 0;
            // Rounds to the nearest value: with a window of 5, a sum of 13 gives 3. A full sum
            // gives exactly 255, so no channel spills into the next.
            for (int c = 0; c < 4; ++c)
                out |= quint32((sum[c] + window / 2) / window) << (8 * c);
            at(i) = out;
            const quint32 add = px(i + radius + 1), drop = px(i - radius);
            for (int c = 0; c < 4; ++c)
                sum[c] += int((add >> (8 * c)) & 0xff) - int((drop >> (8 * c)) & 0xff);
        }
    }
}

} // namespace

void gaussianAlpha(QImage &mask, double sigma)
{
    // So small a deviation would leave the mask practically unchanged.
    if (sigma < 0.5)
        return;
    const int w = mask.width(), h = mask.height();
    // One stride serves both buffers, so the mask must be Alpha8 with the row alignment QImage
    // gives its own images.
    const qsizetype bpl = mask.bytesPerLine();
    QImage scratch(w, h, QImage::Format_Alpha8);
    std::vector<uint> sums;
    uchar *a = mask.bits(), *b = scratch.bits();
    for (int radius : boxRadii(sigma)) {
        // Small deviations can yield radius 0, a box that changes nothing; sigma 0.6 gives 0, 0
        // and 1.
        if (radius < 1)
            continue;
        boxRows(a, b, w, h, bpl, radius);
        // Ends back in the mask, so the result is there after each round. Opacity spreads by the
        // sum of the radii, 10 pixels for sigma 4, and is cut off where the mask has no such
        // margin.
        boxColumns(b, a, w, h, bpl, radius, sums);
    }
}

QImage tinted(const QImage &mask, const QColor &color)
{
    QImage out(mask.size(), QImage::Format_ARGB32_Premultiplied);
    std::array<QRgb, 256> table{};
    // Premultiplied colours for each possible alpha, worked out once: red 200 at alpha 128 becomes
    // 100. The alpha of `color` itself is ignored.
    for (int a = 0; a < 256; ++a)
        table[a] = qRgba(color.red() * a / 255, color.green() * a / 255, color.blue() * a / 255, a);
    const int w = mask.width(), h = mask.height();
    for (int y = 0; y < h; ++y) {
        const uchar *src = mask.constScanLine(y);
        auto *dst = reinterpret_cast<QRgb *>(out.scanLine(y));
        for (int x = 0; x < w; ++x)
            dst[x] = table[src[x]];
    }
    return out;
}

void boxExtended(QImage &image, int radius, int passes)
{
    // A row pass and a column pass make one square box; repeating them brings the blur closer to a
    // Gaussian. Zero passes leave the image as it is.
    for (int pass = 0; pass < passes; ++pass) {
        boxPass(image, radius, true);
        boxPass(image, radius, false);
    }
}

} // namespace blur
