/*
 * Builds one palette for a set of pictures in three steps: count, build, map. Counting fills a
 * histogram and, while they are few, a list of exact colours; building turns one or the other into
 * the palette; mapping then only reads the palette and a cache of nearest entries. The histogram
 * outlives build(), so more pictures can be counted and the palette built again, but indices from
 * an earlier map() then no longer fit.
 */
#include "backends/gif/gifpalette.h"

#include <algorithm>
#include <array>
#include <functional>
#include <unordered_map>
#include <unordered_set>

namespace {

// Histogram cells: 5 bits of each channel.
constexpr int cellBits = 5;
// 32768 cells, one for each combination of 32 reds, 32 greens and 32 blues.
constexpr int cells = 1 << (3 * cellBits);
// The nearest-colour cache: 6 bits of each channel.
constexpr int cacheBits = 6;
// 262144 cells, allocated only when a palette that is not exact is first mapped.
constexpr int cacheCells = 1 << (3 * cacheBits);
// Beyond this many the exact colours are no longer collected.
constexpr size_t exactLimit = 256;

// Alpha 127 is transparent and 128 opaque. Counting and mapping both ask here, so they agree on
// which pixels need the transparent entry.
bool transparentPixel(QRgb pixel)
{
    return qAlpha(pixel) < 128;
}

// The top five bits of each channel, red highest. For red 255, green 128, blue 0 the levels are
// 31, 16 and 0, which gives 31 * 1024 + 16 * 32 + 0 = 32256.
int cellOf(QRgb pixel)
{
    constexpr int drop = 8 - cellBits;
    return (qRed(pixel) >> drop) << (2 * cellBits) | (qGreen(pixel) >> drop) << cellBits | (qBlue(pixel) >> drop);
}

// Calls `row(pixels, y)` for each row of the picture as unpremultiplied 0xAARRGGBB words, converting one row
// at a time so that a large picture is not held a second time in another format.
void forEachRow(const QImage &picture, const std::function<void(const QRgb *, int)> &row)
{
    // Both formats already hold unpremultiplied 32-bit words, so their rows are passed on without
    // a copy.
    const bool direct = picture.format() == QImage::Format_RGB32 || picture.format() == QImage::Format_ARGB32;
    for (int y = 0; y < picture.height(); ++y) {
        if (direct) {
            row(reinterpret_cast<const QRgb *>(picture.constScanLine(y)), y);
        } else {
            // The converted line lives for this one call, so the callback must not keep the
            // pointer.
            const QImage line = picture.copy(0, y, picture.width(), 1).convertToFormat(QImage::Format_ARGB32);
            row(reinterpret_cast<const QRgb *>(line.constScanLine(0)), y);
        }
    }
}

} // namespace

struct GifPalette::Histogram {
    // Sums of the full 8-bit channels, so that a mean taken later is not rounded to the cell's 32
    // levels.
    struct Cell {
        uint64_t count = 0;
        uint64_t red = 0, green = 0, blue = 0;
    };
    std::vector<Cell> cells = std::vector<Cell>(size_t(::cells));
    bool transparent = false;
    // The distinct colours in the order met, while there are few enough to keep exactly.
    std::vector<QRgb> exact;
    // Tells whether a colour is already in `exact`, which alone keeps the order.
    std::unordered_set<QRgb> seen;
    bool overflowed = false;
};

// The special members are defined here, where Histogram is complete. A moved-from palette has no
// histogram left, so count() and build() must not be called on it.
GifPalette::GifPalette() : m_histogram(std::make_unique<Histogram>()) {}
GifPalette::~GifPalette() = default;
GifPalette::GifPalette(GifPalette &&) noexcept = default;
GifPalette &GifPalette::operator=(GifPalette &&) noexcept = default;

void GifPalette::count(const QImage &picture)
{
    Histogram &h = *m_histogram;
    forEachRow(picture, [&](const QRgb *row, int) {
        // The previous opaque colour of the row; a run of one colour then costs a single set
        // lookup.
        QRgb last = 0;
        bool hasLast = false;
        for (int x = 0; x < picture.width(); ++x) {
            const QRgb pixel = row[x];
            if (transparentPixel(pixel)) {
                h.transparent = true;
                continue;
            }
            // Opacity is dropped here: half-opaque and opaque pixels of the same red, green and
            // blue are one colour.
            const QRgb colour = pixel | 0xff000000u;
            Histogram::Cell &cell = h.cells[size_t(cellOf(colour))];
            ++cell.count;
            cell.red += qRed(colour);
            cell.green += qGreen(colour);
            cell.blue += qBlue(colour);
            // The cell has been updated by now, so the histogram stays complete even after the
            // exact colours were given up.
            if (h.overflowed || (hasLast && colour == last))
                continue;
            last = colour;
            hasLast = true;
            if (h.seen.insert(colour).second) {
                h.exact.push_back(colour);
                // The 257th distinct colour ends the exact list. The set is not asked again after
                // that, so its memory goes at once.
                if (h.exact.size() > exactLimit) {
                    h.overflowed = true;
                    h.seen.clear();
                }
            }
        }
    });
}

namespace {

// One occupied histogram cell. The mean serves sorting and measuring; the integer sums are kept
// for the final colour, which is then free of accumulated floating-point error.
struct Entry {
    std::array<double, 3> mean; // the cell's mean colour
    uint64_t count;
    std::array<uint64_t, 3> sums;
};

struct Box {
    size_t begin = 0, end = 0; // a range of the entries
    double spread = 0;         // the weighted sum of squared distances from the box's mean
    int axis = 0;              // the channel along which the colours spread most
};

// Gathers the weighted sums of n*x and n*x*x in one pass and takes the spread of each channel as
// squares - sum * sum / count. One pixel at 10 and one at 20 give 500 - 30 * 30 / 2 = 50, which is
// 5 squared twice. An empty range gives a spread of 0.
Box measure(const std::vector<Entry> &entries, size_t begin, size_t end)
{
    Box box{begin, end, 0, 0};
    std::array<double, 3> sum{}, squares{};
    double count = 0;
    for (size_t i = begin; i < end; ++i) {
        const double n = double(entries[i].count);
        count += n;
        for (int c = 0; c < 3; ++c) {
            sum[c] += n * entries[i].mean[c];
            squares[c] += n * entries[i].mean[c] * entries[i].mean[c];
        }
    }
    // Below any real spread, so that the first channel is taken even when its spread is 0.
    double widest = -1;
    for (int c = 0; c < 3; ++c) {
        const double variance = count > 0 ? squares[c] - sum[c] * sum[c] / count : 0;
        box.spread += variance;
        if (variance > widest) {
            widest = variance;
            box.axis = c;
        }
    }
    return box;
}

} // namespace

void GifPalette::build()
{
    const Histogram &h = *m_histogram;
    // One of the 256 indices is held back for the transparent entry when a transparent pixel was
    // counted.
    const size_t capacity = h.transparent ? 255 : 256;
    m_colours.clear();
    // The size is tested as well as the overflow: 256 distinct colours do not overflow the list,
    // but with a transparent entry only 255 fit, and the median cut takes over.
    m_exact = !h.overflowed && h.exact.size() <= capacity;
    if (m_exact) {
        for (const QRgb colour : h.exact)
            m_colours.append(colour);
    } else {
        std::vector<Entry> entries;
        // Empty cells are skipped, so each entry has a count of at least 1 and the divisions below
        // are sound.
        for (const Histogram::Cell &cell : h.cells) {
            if (cell.count == 0)
                continue;
            const double n = double(cell.count);
            entries.push_back({{double(cell.red) / n, double(cell.green) / n, double(cell.blue) / n},
                               cell.count,
                               {cell.red, cell.green, cell.blue}});
        }
        // One box over everything to begin with. Boxes are ranges of `entries` that never overlap,
        // so sorting one leaves the others as they are.
        std::vector<Box> boxes{measure(entries, 0, entries.size())};
        while (boxes.size() < capacity) {
            // The box whose colours spread most, of those that hold more than one cell.
            auto widest = boxes.end();
            for (auto it = boxes.begin(); it != boxes.end(); ++it)
                if (it->end - it->begin > 1 && (widest == boxes.end() || it->spread > widest->spread))
                    widest = it;
            // Every box is down to one cell. The palette then stays smaller than its capacity, as
            // when many close colours share few cells.
            if (widest == boxes.end())
                break;
            // A copy, because *widest is overwritten before box.end is last used, and push_back
            // may invalidate the iterator.
            const Box box = *widest;
            std::sort(entries.begin() + std::ptrdiff_t(box.begin), entries.begin() + std::ptrdiff_t(box.end),
                      [axis = box.axis](const Entry &a, const Entry &b) { return a.mean[axis] < b.mean[axis]; });
            uint64_t total = 0;
            for (size_t i = box.begin; i < box.end; ++i)
                total += entries[i].count;
            // The median pixel's cell starts the upper half; each half keeps at least one cell.
            size_t split = box.begin + 1;
            // `below` is the pixel count of the cells before `split`, which moves up until they
            // hold at least half of the pixels or one cell is left above. Counts 1, 1, 6 split
            // into {1, 1} and {6}; counts 5, 1, 1, 1 split into {5} and {1, 1, 1}.
            for (uint64_t below = entries[box.begin].count; split < box.end - 1 && below * 2 < total; ++split)
                below += entries[split].count;
            *widest = measure(entries, box.begin, split);
            boxes.push_back(measure(entries, split, box.end));
        }
        for (const Box &box : boxes) {
            std::array<uint64_t, 3> sums{};
            uint64_t count = 0;
            for (size_t i = box.begin; i < box.end; ++i) {
                count += entries[i].count;
                for (int c = 0; c < 3; ++c)
                    sums[c] += entries[i].sums[c];
            }
            if (count == 0)
                continue;
            // Adding half the count rounds to the nearest integer: a sum of 11 over 3 pixels gives
            // (11 + 1) / 3 = 4.
            auto mean = [&](int c) { return int((sums[c] + count / 2) / count); };
            m_colours.append(qRgb(mean(0), mean(1), mean(2)));
        }
    }
    m_transparent = h.transparent ? int(m_colours.size()) : -1;
    // The cached indices belong to the previous palette.
    m_cache.clear();
}

// A linear search by squared distance; on a tie the lower index wins. The largest distance, 3 *
// 255 * 255 = 195075, fits an int. map() calls it only when there are colours.
int GifPalette::nearest(int red, int green, int blue) const
{
    int best = 0;
    int bestDistance = INT_MAX;
    for (int i = 0; i < m_colours.size(); ++i) {
        const int dr = qRed(m_colours[i]) - red, dg = qGreen(m_colours[i]) - green, db = qBlue(m_colours[i]) - blue;
        const int distance = dr * dr + dg * dg + db * db;
        if (distance < bestDistance) {
            bestDistance = distance;
            best = i;
        }
    }
    return best;
}

std::vector<uint8_t> GifPalette::map(const QImage &picture) const
{
    const int w = picture.width();
    std::vector<uint8_t> indices(size_t(w) * size_t(std::max(0, picture.height())));
    if (m_colours.isEmpty()) {
        // Nothing opaque was counted: every pixel is the transparent entry (or the one colour-less entry).
        std::fill(indices.begin(), indices.end(), uint8_t(std::max(0, m_transparent)));
        return indices;
    }
    // Counted colours are found as they are, leaving no error to spread, so no dithering is done
    // here.
    if (m_exact) {
        std::unordered_map<QRgb, uint8_t> lookup;
        for (int i = 0; i < m_colours.size(); ++i)
            lookup.emplace(m_colours[i], uint8_t(i));
        forEachRow(picture, [&](const QRgb *row, int y) {
            uint8_t *out = indices.data() + size_t(y) * size_t(w);
            for (int x = 0; x < w; ++x) {
                if (transparentPixel(row[x]) && m_transparent >= 0) {
                    out[x] = uint8_t(m_transparent);
                    continue;
                }
                // Alpha is forced to opaque as in count(), or a half-opaque pixel would miss its
                // entry. A colour that was never counted falls back to the nearest one.
                const auto found = lookup.find(row[x] | 0xff000000u);
                out[x] = found != lookup.end() ? found->second : uint8_t(nearest(qRed(row[x]), qGreen(row[x]), qBlue(row[x])));
            }
        });
        return indices;
    }
    // Kept between calls, so later frames reuse what earlier ones looked up.
    if (m_cache.empty())
        m_cache.assign(size_t(cacheCells), -1);
    // Error diffusion over two rows (Sierra's light filter: half to the right, a quarter down-left, a quarter
    // down), errors kept four times over in integers; one spare column each side.
    std::vector<std::array<int, 3>> here(size_t(w) + 2), below(size_t(w) + 2);
    forEachRow(picture, [&](const QRgb *row, int y) {
        uint8_t *out = indices.data() + size_t(y) * size_t(w);
        // After the swap this holds the errors of the row just finished, which must not reach the
        // row after next.
        std::fill(below.begin(), below.end(), std::array<int, 3>{});
        for (int x = 0; x < w; ++x) {
            const QRgb pixel = row[x];
            std::array<int, 3> &error = here[size_t(x) + 1];
            if (transparentPixel(pixel) && m_transparent >= 0) {
                out[x] = uint8_t(m_transparent);
                // A transparent pixel drops the error that reached it and passes none on.
                continue;
            }
            // The errors are in quarters, hence the division. Clamping keeps the cache key in
            // range and stops error from piling up beyond what a channel can show.
            const int wanted[3] = {std::clamp(qRed(pixel) + error[0] / 4, 0, 255),
                                   std::clamp(qGreen(pixel) + error[1] / 4, 0, 255),
                                   std::clamp(qBlue(pixel) + error[2] / 4, 0, 255)};
            constexpr int drop = 8 - cacheBits;
            const size_t key = size_t(wanted[0] >> drop) << (2 * cacheBits) | size_t(wanted[1] >> drop) << cacheBits
                | size_t(wanted[2] >> drop);
            int16_t &cached = m_cache[key];
            // The first colour to land in a cell decides the entry for all later ones in it, which
            // may differ by up to 3 levels a channel.
            if (cached < 0)
                cached = int16_t(nearest(wanted[0], wanted[1], wanted[2]));
            out[x] = uint8_t(cached);
            const QRgb chosen = m_colours[cached];
            // Measured from the clamped value to the colour really written. An error of 8 adds 16
            // to the right and 8 to each of the two below, read back as 4, 2 and 2.
            const int left[3] = {wanted[0] - qRed(chosen), wanted[1] - qGreen(chosen), wanted[2] - qBlue(chosen)};
            for (int c = 0; c < 3; ++c) {
                // Column x sits at x + 1, so the spare columns take what falls off either edge
                // without a test.
                here[size_t(x) + 2][c] += 2 * left[c];
                below[size_t(x)][c] += left[c];
                below[size_t(x) + 1][c] += left[c];
            }
        }
        std::swap(here, below);
    });
    return indices;
}
