/*
 * Turns a QImage into a GIF of one picture held in memory. encode() splits the picture into colour
 * planes, has giflib choose a palette and an index for each pixel, then writes the header, the
 * transparency block if needed and the rows, in the order the format requires. giflib hands its
 * output to append(), which collects it in the QByteArray that encode() returns.
 */
#include "backends/pictures/gifencoder.h"

#include "backends/pictures/logging.h"

#include <gif_lib.h>

#include <vector>

namespace backends::gifencoder {

namespace {

// UserData is the QByteArray given to EGifOpen. giflib takes a count other than length as a failed
// write.
int append(GifFileType *gif, const GifByteType *bytes, int length)
{
    static_cast<QByteArray *>(gif->UserData)->append(reinterpret_cast<const char *>(bytes), length);
    return length;
}

struct Closer {
    void operator()(GifFileType *gif) const
    {
        int error = 0;
        EGifCloseFile(gif, &error);
    }
};

struct MapFree {
    void operator()(ColorMapObject *map) const { GifFreeMapObject(map); }
};

} // namespace

std::optional<QByteArray> encode(const QImage &source)
{
    // GIF stores its width and height in 16 bits.
    if (source.isNull() || source.width() > 65535 || source.height() > 65535)
        return std::nullopt;
    const unsigned w = unsigned(source.width()), h = unsigned(source.height());
    const size_t n = size_t(w) * h;
    const bool transparency = source.hasAlphaChannel();

    std::vector<GifByteType> red(n), green(n), blue(n), indices(n);
    std::vector<bool> clear;
    if (transparency)
        clear.resize(n);
    // Row by row, so that a large picture is not held a second time in another format.
    for (unsigned y = 0; y < h; ++y) {
        const QImage line = source.copy(0, int(y), int(w), 1).convertToFormat(QImage::Format_RGBA8888);
        const uchar *row = line.constScanLine(0);
        for (unsigned x = 0; x < w; ++x) {
            const size_t i = size_t(y) * w + x;
            red[i] = row[4 * x];
            green[i] = row[4 * x + 1];
            blue[i] = row[4 * x + 2];
            // An alpha of 127 becomes transparent, 128 stays opaque.
            if (transparency)
                clear[i] = row[4 * x + 3] < 128;
        }
    }
    // With transparency the last entry of the palette is kept for the transparent pixels.
    const int transparent = 255;
    // Asking for 255 colours limits the indices to 0 to 254, so 255 stays free. The map still has
    // 256 entries, as giflib demands a power of two.
    int colours = transparency ? 255 : 256;
    std::unique_ptr<ColorMapObject, MapFree> map(GifMakeMapObject(256, nullptr));
    if (!map || GifQuantizeBuffer(w, h, &colours, red.data(), green.data(), blue.data(), indices.data(), map->Colors) != GIF_OK) {
        qCWarning(lcPictures) << "GIF: the colours cannot be reduced";
        return std::nullopt;
    }
    // Must follow the quantizing, which fills in every index.
    if (transparency)
        for (size_t i = 0; i < n; ++i)
            if (clear[i])
                indices[i] = GifByteType(transparent);

    QByteArray out;
    int error = 0;
    std::unique_ptr<GifFileType, Closer> gif(EGifOpen(&out, append, &error));
    if (!gif) {
        qCWarning(lcPictures) << "GIF: cannot start:" << GifErrorString(error);
        return std::nullopt;
    }
    // Must come before the screen descriptor, which writes the version: the transparency block
    // needs GIF89a.
    EGifSetGifVersion(gif.get(), transparency);
    bool written = EGifPutScreenDesc(gif.get(), int(w), int(h), 8, 0, map.get()) == GIF_OK;
    if (written && transparency) {
        GraphicsControlBlock control{};
        control.DisposalMode = DISPOSAL_UNSPECIFIED;
        control.TransparentColor = transparent;
        GifByteType extension[4];
        const size_t length = EGifGCBToExtension(&control, extension);
        written = EGifPutExtension(gif.get(), GRAPHICS_EXT_FUNC_CODE, int(length), extension) == GIF_OK;
    }
    written = written && EGifPutImageDesc(gif.get(), 0, 0, int(w), int(h), false, nullptr) == GIF_OK;
    for (unsigned y = 0; written && y < h; ++y)
        written = EGifPutLine(gif.get(), indices.data() + size_t(y) * w, int(w)) == GIF_OK;
    // Read before the close, which frees gif.
    const int lastError = gif->Error;
    // release() keeps Closer from closing a second time. The close writes the end of the file, so
    // its failure counts too.
    if (EGifCloseFile(gif.release(), &error) != GIF_OK)
        written = false;
    if (!written) {
        qCWarning(lcPictures) << "GIF: cannot write:" << GifErrorString(lastError ? lastError : error);
        return std::nullopt;
    }
    return out;
}

} // namespace backends::gifencoder
