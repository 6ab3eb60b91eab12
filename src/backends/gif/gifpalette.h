#pragma once

#include <QImage>
#include <QList>
#include <QRgb>

#include <cstdint>
#include <memory>
#include <vector>

// One palette of at most 256 colours for one or more pictures, and the pictures' pixels mapped onto it.
//
// Colours are counted in a histogram of 32 levels a channel that keeps each cell's exact sums, so a palette
// costs the same memory for a still and for a whole movie. Pictures of few colours keep them exactly; others
// get a median cut (the box whose colours spread most is halved at its median, until the palette is full),
// each entry the mean of the pixels it stands for, and the pixels mapped with error diffusion so that
// gradients do not band. A pixel less than half opaque is transparent: it counts for nothing and takes the
// entry after the colours.
class GifPalette final {
public:
    GifPalette();
    ~GifPalette();
    GifPalette(GifPalette &&) noexcept;
    GifPalette &operator=(GifPalette &&) noexcept;

    // Counts the picture's pixels; call for every picture before build().
    void count(const QImage &picture);
    // Makes the palette from what was counted.
    void build();

    // The colours, opaque, at most 255 when a transparent entry is needed (at most 256 otherwise).
    const QList<QRgb> &colours() const { return m_colours; }
    // The transparent entry's index (after the colours), or -1 when no pixel counted was transparent.
    int transparent() const { return m_transparent; }
    // Whether every colour counted is in the palette as it is (no pixel is changed by the mapping).
    bool exact() const { return m_exact; }

    // The picture's pixels as palette indices, row after row (width × height bytes).
    std::vector<uint8_t> map(const QImage &picture) const;

private:
    int nearest(int red, int green, int blue) const;

    struct Histogram;
    std::unique_ptr<Histogram> m_histogram;
    QList<QRgb> m_colours;
    int m_transparent = -1;
    bool m_exact = false;
    // The nearest entry of each cell of 6 bits a channel, found when first needed (-1: not yet).
    mutable std::vector<int16_t> m_cache;
};
