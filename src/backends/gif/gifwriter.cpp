/*
 * Checks the frames, counts all their colours into one palette, then maps each frame to indices
 * and streams it through giflib into the device. The order of the blocks is fixed: version, screen
 * with the shared colour map, loop request, then for each frame an optional control block and its
 * image. Encoder holds the giflib handle and the first error, so a chain of calls can stop at the
 * first failure and be reported once at the end. Whatever was already written stays in the device
 * on failure or stop.
 */
#include "backends/gif/gifwriter.h"

#include "backends/gif/gifpalette.h"
#include "backends/gif/logging.h"

#include <QBuffer>
#include <QIODevice>

#include <gif_lib.h>

#include <memory>

namespace GifWriter {

namespace {

// giflib's output callback; UserData is the device handed to EGifOpen. giflib compares the
// returned count with the length it asked for, so an error of -1 becomes 0 and counts as a failed
// write.
int toDevice(GifFileType *gif, const GifByteType *bytes, int length)
{
    const qint64 written = static_cast<QIODevice *>(gif->UserData)->write(reinterpret_cast<const char *>(bytes), length);
    return written < 0 ? 0 : int(written);
}

// The map comes from giflib's allocator and has to go back through its own function.
struct MapFree {
    void operator()(ColorMapObject *map) const { GifFreeMapObject(map); }
};

// The palette as giflib's colour map: a power of two of at least 2 entries, the spare ones black.
std::unique_ptr<ColorMapObject, MapFree> colourMap(const GifPalette &palette)
{
    // The transparent entry needs a slot too: 5 colours make a map of 8, and 128 colours with a
    // transparent entry make 129 and so a map of 256.
    const int used = int(palette.colours().size()) + (palette.transparent() >= 0 ? 1 : 0);
    int size = 2;
    while (size < used)
        size *= 2;
    std::unique_ptr<ColorMapObject, MapFree> map(GifMakeMapObject(size, nullptr));
    if (!map)
        return map;
    for (int i = 0; i < size; ++i) {
        // The transparent slot lies past the colours and so is black as well.
        const QRgb colour = i < palette.colours().size() ? palette.colours()[i] : qRgb(0, 0, 0);
        map->Colors[i] = {GifByteType(qRed(colour)), GifByteType(qGreen(colour)), GifByteType(qBlue(colour))};
    }
    return map;
}

// The smallest rectangle outside which `now` equals `before`; a single pixel when they are the same (a frame
// is still written, to keep its delay).
QRect changed(const std::vector<uint8_t> &before, const std::vector<uint8_t> &now, int w, int h)
{
    // Starts inside out, so the first differing row sets all the edges and `right` stays -1 when
    // there is none.
    int left = w, right = -1, top = h, bottom = -1;
    for (int y = 0; y < h; ++y) {
        const uint8_t *a = before.data() + size_t(y) * size_t(w);
        const uint8_t *b = now.data() + size_t(y) * size_t(w);
        int x = 0;
        while (x < w && a[x] == b[x])
            ++x;
        if (x == w)
            continue;
        int last = w - 1;
        // Needs no bound: the row is known to differ at x, where this stops at the latest.
        while (a[last] == b[last])
            --last;
        left = std::min(left, x);
        right = std::max(right, last);
        top = std::min(top, y);
        bottom = y;
    }
    if (right < 0)
        return QRect(0, 0, 1, 1);
    // Both corners are inclusive. Differences at columns 3 and 7 of row 2 and column 5 of row 4
    // give columns 3 to 7, rows 2 to 4.
    return QRect(QPoint(left, top), QPoint(right, bottom));
}

// Owns the giflib handle. close() is the normal end; the destructor closes only what an early
// return left open. Copying is deleted since two owners would close the same handle twice.
class Encoder final {
public:
    explicit Encoder(QIODevice &device)
    {
        int error = 0;
        m_gif = EGifOpen(&device, toDevice, &error);
        if (!m_gif)
            m_error = error;
    }
    ~Encoder()
    {
        if (m_gif) {
            int error = 0;
            EGifCloseFile(m_gif, &error);
        }
    }
    Encoder(const Encoder &) = delete;
    Encoder &operator=(const Encoder &) = delete;

    GifFileType *gif() const { return m_gif; }
    // Records giflib's error once a call failed.
    bool check(int status)
    {
        // Only the first error is kept, as later ones are often just its consequence.
        if (status != GIF_OK && m_error == 0)
            m_error = m_gif ? m_gif->Error : D_GIF_ERR_NOT_ENOUGH_MEM;
        return status == GIF_OK;
    }
    // Writes the trailer and closes; false when that or anything before failed.
    bool close()
    {
        int error = 0;
        const bool closed = EGifCloseFile(m_gif, &error) == GIF_OK;
        // Given up whether or not closing succeeded, so the destructor does not close it again.
        m_gif = nullptr;
        if (!closed && m_error == 0)
            m_error = error;
        return closed && m_error == 0;
    }
    QString error() const { return QString::fromUtf8(GifErrorString(m_error)); }

private:
    GifFileType *m_gif = nullptr;
    int m_error = 0;
};

// Must come directly before the image it describes, since the delay, disposal and transparent
// index apply to the next image only.
bool putControl(Encoder &encoder, int delay, int disposal, int transparent)
{
    GraphicsControlBlock control{};
    control.DisposalMode = disposal;
    control.DelayTime = delay;
    control.TransparentColor = transparent;
    GifByteType extension[4];
    const size_t length = EGifGCBToExtension(&control, extension);
    return encoder.check(EGifPutExtension(encoder.gif(), GRAPHICS_EXT_FUNC_CODE, int(length), extension));
}

// The extension that asks players to repeat the animation for ever.
bool putLoop(Encoder &encoder)
{
    static const GifByteType name[] = {'N', 'E', 'T', 'S', 'C', 'A', 'P', 'E', '2', '.', '0'};
    // The block's data: a sub-block number of 1 and a 16-bit repeat count, where 0 means without
    // end.
    static const GifByteType always[] = {1, 0, 0};
    return encoder.check(EGifPutExtensionLeader(encoder.gif(), APPLICATION_EXT_FUNC_CODE))
        && encoder.check(EGifPutExtensionBlock(encoder.gif(), sizeof name, name))
        && encoder.check(EGifPutExtensionBlock(encoder.gif(), sizeof always, always))
        && encoder.check(EGifPutExtensionTrailer(encoder.gif()));
}

bool putImage(Encoder &encoder, const std::vector<uint8_t> &indices, int w, const QRect &area)
{
    // No colour map of its own, so the image uses the shared one; not interlaced.
    if (!encoder.check(EGifPutImageDesc(encoder.gif(), area.x(), area.y(), area.width(), area.height(), false, nullptr)))
        return false;
    // giflib takes a writable line, so each row is copied and the indices stay intact for
    // comparison with the next frame.
    std::vector<GifByteType> line(size_t(area.width()));
    for (int y = area.top(); y <= area.bottom(); ++y) {
        const uint8_t *row = indices.data() + size_t(y) * size_t(w) + size_t(area.x());
        std::copy(row, row + area.width(), line.begin());
        if (!encoder.check(EGifPutLine(encoder.gif(), line.data(), area.width())))
            return false;
    }
    return true;
}

} // namespace

Result write(QIODevice &device, const QList<Frame> &frames, const Options &options)
{
    if (frames.isEmpty() || frames.first().image.isNull()) {
        qCWarning(lcGif) << "no picture to write as a GIF";
        return Result::failed;
    }
    const QSize size = frames.first().image.size();
    // GIF stores width and height in 16 bits each.
    if (size.width() > 65535 || size.height() > 65535) {
        qCWarning(lcGif) << "a picture of" << size << "is larger than a GIF holds";
        return Result::failed;
    }
    // changed() and putImage() index every frame with the first one's width and height.
    for (const Frame &frame : frames) {
        if (frame.image.size() != size) {
            qCWarning(lcGif) << "a GIF's frames differ in size:" << frame.image.size() << "and" << size;
            return Result::failed;
        }
    }
    const int w = size.width(), h = size.height();
    // Counting the colours is the first half of the work, mapping and writing the second.
    auto onward = [&](double fraction) { return !options.onward || options.onward(fraction); };
    GifPalette palette;
    for (int i = 0; i < frames.size(); ++i) {
        palette.count(frames[i].image);
        // With 4 frames this reports 0.125 to 0.5, and the writing loop below 0.625 to 1.
        if (!onward(0.5 * (i + 1) / frames.size()))
            return Result::stopped;
    }
    palette.build();
    const std::unique_ptr<ColorMapObject, MapFree> map = colourMap(palette);
    if (!map) {
        qCWarning(lcGif) << "GIF: no memory for the palette";
        return Result::failed;
    }

    // A single frame counts as animated too when it loops or has a delay, because both need blocks
    // that a plain still does without.
    const bool animated = frames.size() > 1 || options.loop || frames.first().delay > 0;
    const bool transparency = palette.transparent() >= 0;
    // With transparent pixels each frame is drawn whole on a cleared screen: a clear pixel shows what is
    // behind the animation, never the frame before. Otherwise a frame is left in place for the next to change.
    const int disposal = !animated ? DISPOSAL_UNSPECIFIED : transparency ? DISPOSE_BACKGROUND : DISPOSE_DO_NOT;
    const int transparent = transparency ? palette.transparent() : NO_TRANSPARENT_COLOR;

    Encoder encoder(device);
    if (!encoder.gif()) {
        qCWarning(lcGif) << "GIF: cannot start:" << encoder.error();
        return Result::failed;
    }
    // Has to precede the screen descriptor, which writes the file's header. Extension blocks
    // belong to the newer GIF89a version.
    EGifSetGifVersion(encoder.gif(), animated || transparency);
    // giflib makes its own copy of the map, so `map` keeps its ownership.
    bool written = encoder.check(EGifPutScreenDesc(encoder.gif(), w, h, 8, 0, map.get()));
    if (written && options.loop)
        written = putLoop(encoder);
    std::vector<uint8_t> before;
    for (int i = 0; written && i < frames.size(); ++i) {
        std::vector<uint8_t> indices = palette.map(frames[i].image);
        // The first frame has nothing to compare with, and frames with transparency start from a
        // cleared screen, so both are written whole.
        const QRect area = before.empty() || transparency ? QRect(0, 0, w, h) : changed(before, indices, w, h);
        if (animated || transparency)
            written = putControl(encoder, frames[i].delay, disposal, transparent);
        written = written && putImage(encoder, indices, w, area);
        before = std::move(indices);
        if (written && !onward(0.5 + 0.5 * (i + 1) / frames.size()))
            return Result::stopped;
    }
    // Closing comes first in the test so that it happens even after a failed write.
    if (!encoder.close() || !written) {
        qCWarning(lcGif) << "GIF: cannot write:" << encoder.error();
        return Result::failed;
    }
    return Result::done;
}

// With a delay of 0 and no loop the file gets a control block only if the picture has transparent
// pixels.
std::optional<QByteArray> still(const QImage &picture)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    if (picture.isNull() || !buffer.open(QIODevice::WriteOnly))
        return std::nullopt;
    if (write(buffer, {Frame{picture, 0}}) != Result::done)
        return std::nullopt;
    return bytes;
}

} // namespace GifWriter
