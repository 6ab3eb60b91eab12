#include "backends/pictures/heifcodec.h"

#include "backends/pictures/heifgrid.h"
#include "backends/pictures/logging.h"

#include <QFile>
#include <QThread>

#include <libheif/heif.h>

#include <algorithm>
#include <condition_variable>
#include <cstring>
#include <memory>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

namespace backends::heif {

namespace {

struct ContextFree {
    void operator()(heif_context *c) const { heif_context_free(c); }
};
struct HandleFree {
    void operator()(heif_image_handle *h) const { heif_image_handle_release(h); }
};
struct ImageFree {
    void operator()(heif_image *i) const { heif_image_release(i); }
};
struct EncoderFree {
    void operator()(heif_encoder *e) const { heif_encoder_release(e); }
};
using Context = std::unique_ptr<heif_context, ContextFree>;
using Handle = std::unique_ptr<heif_image_handle, HandleFree>;
using Image = std::unique_ptr<heif_image, ImageFree>;
using Encoder = std::unique_ptr<heif_encoder, EncoderFree>;

bool ok(const heif_error &error, const char *what, const QString &path = {})
{
    if (error.code == heif_error_Ok)
        return true;
    qCWarning(lcPictures) << "HEIF:" << what << path << ":" << error.message;
    return false;
}

std::optional<std::pair<Context, Handle>> open(const QString &path)
{
    Context context(heif_context_alloc());
    if (!context || !ok(heif_context_read_from_file(context.get(), QFile::encodeName(path).constData(), nullptr), "cannot read", path))
        return std::nullopt;
    heif_image_handle *handle = nullptr;
    if (!ok(heif_context_get_primary_image_handle(context.get(), &handle), "no primary picture in", path))
        return std::nullopt;
    return std::make_pair(std::move(context), Handle(handle));
}

// The metadata block of the given type ("Exif", or "mime" with the XMP content type); empty without one.
QByteArray block(heif_image_handle *handle, const char *type, const char *contentType)
{
    const int count = heif_image_handle_get_number_of_metadata_blocks(handle, type);
    if (count <= 0)
        return {};
    std::vector<heif_item_id> ids(static_cast<size_t>(count));
    heif_image_handle_get_list_of_metadata_block_IDs(handle, type, ids.data(), count);
    for (const heif_item_id id : ids) {
        if (contentType && std::strcmp(heif_image_handle_get_metadata_content_type(handle, id), contentType) != 0)
            continue;
        const size_t size = heif_image_handle_get_metadata_size(handle, id);
        QByteArray data(qsizetype(size), Qt::Uninitialized);
        if (size == 0 || heif_image_handle_get_metadata(handle, id, data.data()).code != heif_error_Ok)
            continue;
        return data;
    }
    return {};
}

// A HEIF Exif block starts with the big-endian offset of the TIFF header after those four bytes.
QByteArray tiffPart(const QByteArray &block)
{
    if (block.size() < 8)
        return {};
    const auto *b = reinterpret_cast<const uchar *>(block.constData());
    const quint32 offset = (quint32(b[0]) << 24) | (quint32(b[1]) << 16) | (quint32(b[2]) << 8) | quint32(b[3]);
    if (offset > quint32(block.size() - 8))
        return {};
    return block.mid(4 + qsizetype(offset));
}

struct Writer {
    static heif_error write(heif_context *, const void *data, size_t size, void *userdata)
    {
        static_cast<QByteArray *>(userdata)->append(static_cast<const char *>(data), qsizetype(size));
        return {heif_error_Ok, heif_suberror_Unspecified, "ok"};
    }
};

} // namespace

bool isHeif(const QByteArray &head)
{
    if (head.size() < 12)
        return false;
    const heif_filetype_result result = heif_check_filetype(reinterpret_cast<const uint8_t *>(head.constData()), int(head.size()));
    return result == heif_filetype_yes_supported;
}

bool isAvif(const QByteArray &head)
{
    return head.size() >= 12
           && heif_read_main_brand(reinterpret_cast<const uint8_t *>(head.constData()), int(head.size())) == heif_fourcc_to_brand("avif");
}

std::optional<QSize> size(const QString &path)
{
    const auto opened = open(path);
    if (!opened)
        return std::nullopt;
    const heif_image_handle *handle = opened->second.get();
    return QSize(heif_image_handle_get_width(handle), heif_image_handle_get_height(handle));
}

std::optional<Picture> read(const QString &path, qint64 maxPixels, qint64 maxBytes)
{
    auto opened = open(path);
    if (!opened)
        return std::nullopt;
    heif_image_handle *handle = opened->second.get();
    const int width = heif_image_handle_get_width(handle);
    const int height = heif_image_handle_get_height(handle);
    const bool alpha = heif_image_handle_has_alpha_channel(handle);
    // The decoder holds the picture's planes (luma, two quarter-size chroma planes, alpha) while it makes the
    // interleaved pixels, which are then handed on as they are.
    const qint64 pixels = qint64(std::max(width, 0)) * std::max(height, 0);
    const qint64 cost = pixels * (alpha ? 4 : 3) + pixels * 3 / 2 + (alpha ? pixels : 0);
    if (width <= 0 || height <= 0 || pixels > maxPixels || cost > maxBytes) {
        qCWarning(lcPictures) << "HEIF: a picture of" << width << "x" << height << "is not decoded:" << path;
        return std::nullopt;
    }
    heif_image *decoded = nullptr;
    if (!ok(heif_decode_image(handle, &decoded, heif_colorspace_RGB,
                              alpha ? heif_chroma_interleaved_RGBA : heif_chroma_interleaved_RGB, nullptr),
            "cannot decode", path))
        return std::nullopt;
    Image image(decoded);
    int stride = 0;
    const uint8_t *plane = heif_image_get_plane_readonly(decoded, heif_channel_interleaved, &stride);
    const int w = heif_image_get_width(decoded, heif_channel_interleaved);
    const int h = heif_image_get_height(decoded, heif_channel_interleaved);
    if (!plane || w <= 0 || h <= 0)
        return std::nullopt;
    // The picture wraps the decoder's pixels, which it releases when the last copy of it goes: a large
    // picture is never held twice.
    heif_image *held = image.release();
    QImage out(plane, w, h, stride, alpha ? QImage::Format_RGBA8888 : QImage::Format_RGB888,
               [](void *info) { heif_image_release(static_cast<heif_image *>(info)); }, held);
    if (out.isNull()) {
        heif_image_release(held);
        return std::nullopt;
    }
    Picture picture;
    picture.image = std::move(out);
    picture.exif = tiffPart(block(handle, "Exif", nullptr));
    picture.xmp = block(handle, "mime", "application/rdf+xml");
    return picture;
}

namespace {

// Large pictures are coded in tiles of this side, as cameras code their photos.
constexpr int tileSide = 512;

// One picture coded with the encoder as a whole file of its own, with the metadata blocks given.
std::optional<QByteArray> encodeOne(const QImage &pixels, bool alpha, heif_encoder *encoder, const QByteArray &exif,
                                    const QByteArray &xmp)
{
    Context context(heif_context_alloc());
    heif_image *rawImage = nullptr;
    const int w = pixels.width(), h = pixels.height();
    if (!ok(heif_image_create(w, h, heif_colorspace_RGB, alpha ? heif_chroma_interleaved_RGBA : heif_chroma_interleaved_RGB, &rawImage),
            "cannot hold the picture"))
        return std::nullopt;
    const Image image(rawImage);
    if (!ok(heif_image_add_plane(rawImage, heif_channel_interleaved, w, h, 8), "cannot hold the picture"))
        return std::nullopt;
    int stride = 0;
    uint8_t *plane = heif_image_get_plane(rawImage, heif_channel_interleaved, &stride);
    const size_t rowBytes = size_t(w) * (alpha ? 4 : 3);
    for (int y = 0; y < h; ++y)
        std::memcpy(plane + size_t(y) * size_t(stride), pixels.constScanLine(y), rowBytes);

    heif_image_handle *rawHandle = nullptr;
    if (!ok(heif_context_encode_image(context.get(), rawImage, encoder, nullptr, &rawHandle), "cannot encode"))
        return std::nullopt;
    const Handle handle(rawHandle);
    if (!exif.isEmpty())
        ok(heif_context_add_exif_metadata(context.get(), rawHandle, exif.constData(), int(exif.size())), "cannot keep the Exif data");
    if (!xmp.isEmpty())
        ok(heif_context_add_XMP_metadata(context.get(), rawHandle, xmp.constData(), int(xmp.size())), "cannot keep the XMP data");

    QByteArray out;
    heif_writer writer{1, &Writer::write};
    if (!ok(heif_context_write(context.get(), &writer, &out), "cannot write"))
        return std::nullopt;
    return out;
}

// The tile at column `c` and row `r`, the picture's last column and row repeated where it ends inside it.
QImage tile(const QImage &pixels, int c, int r)
{
    QImage part = pixels.copy(c * tileSide, r * tileSide, tileSide, tileSide);
    const int width = std::min(tileSide, pixels.width() - c * tileSide);
    const int height = std::min(tileSide, pixels.height() - r * tileSide);
    const int bytes = part.depth() / 8;
    for (int y = 0; y < height; ++y) {
        uchar *line = part.scanLine(y);
        for (int x = width; x < tileSide; ++x)
            std::memcpy(line + x * bytes, line + (width - 1) * bytes, size_t(bytes));
    }
    for (int y = height; y < tileSide; ++y)
        std::memcpy(part.scanLine(y), part.constScanLine(height - 1), size_t(part.bytesPerLine()));
    return part;
}

// The encoder for `codec`; none (logged) when this libheif has none.
std::optional<Encoder> encoderFor(Codec codec, int quality)
{
    Context context(heif_context_alloc());
    heif_encoder *raw = nullptr;
    if (!ok(heif_context_get_encoder_for_format(context.get(), codec == Codec::hevc ? heif_compression_HEVC : heif_compression_AV1, &raw),
            "no encoder"))
        return std::nullopt;
    Encoder encoder(raw);
    heif_encoder_set_lossy_quality(raw, quality);
    return encoder;
}

// The tiles are coded side by side, each by one thread with an encoder of its own; x265 is told to keep no
// thread pool of its own for a tile (one tile is too small for its rows to share out, and a pool per tile
// would put many times the processors' threads on them). Other encoders do not know these names and keep
// their own threading.
void codeTileAlone(heif_encoder *encoder)
{
    heif_encoder_set_parameter_string(encoder, "x265:pools", "none");
    heif_encoder_set_parameter_string(encoder, "x265:frame-threads", "1");
}

// At most this many tiles are coded at once: each holds an encoder of a few megabytes besides its tile.
constexpr int maxTileThreads = 16;

// The coded tiles of a picture of `columns` × `rows` tiles, row by row; none when one of them cannot be
// coded. The first is coded before the others start: x265 sets up its process-wide tables on its first
// picture and must not be set up from two threads at once. `done` hears the count of tiles coded, on the
// caller's thread.
std::optional<QList<grid::Tile>> codeTiles(const QImage &pixels, Codec codec, int quality, int columns, int rows,
                                           const std::function<void(int)> &done)
{
    const int count = columns * rows;
    std::vector<std::optional<grid::Tile>> tiles(size_t(count), std::nullopt);
    const auto code = [&](heif_encoder *encoder, int index) {
        const std::optional<QByteArray> coded = encodeOne(tile(pixels, index % columns, index / columns), false, encoder, {}, {});
        tiles[size_t(index)] = coded ? grid::primary(*coded) : std::nullopt;
        return tiles[size_t(index)].has_value();
    };
    const int threads = std::max(1, std::min({QThread::idealThreadCount(), maxTileThreads, count - 1}));
    std::vector<Encoder> encoders;
    for (int i = 0; i < threads; ++i) {
        std::optional<Encoder> encoder = encoderFor(codec, quality);
        if (!encoder)
            return std::nullopt;
        codeTileAlone(encoder->get());
        encoders.push_back(std::move(*encoder));
    }
    if (!code(encoders.front().get(), 0)) {
        qCWarning(lcPictures) << "HEIF: the first tile of a picture of" << pixels.size() << "cannot be coded";
        return std::nullopt;
    }
    done(1);

    std::mutex mutex;
    std::condition_variable changed;
    int next = 1, finished = 1, failed = -1;
    const auto work = [&](heif_encoder *encoder) {
        for (;;) {
            int index = 0;
            {
                const std::lock_guard lock(mutex);
                if (next >= count || failed >= 0)
                    return;
                index = next++;
            }
            const bool coded = code(encoder, index);
            const std::lock_guard lock(mutex);
            ++finished;
            if (!coded && failed < 0)
                failed = index;
            changed.notify_all();
        }
    };
    std::vector<std::thread> workers;
    try {
        for (int i = 0; i < threads; ++i)
            workers.emplace_back(work, encoders[size_t(i)].get());
    } catch (const std::system_error &error) {
        qCWarning(lcPictures) << "HEIF: fewer threads than wanted code the tiles:" << error.what();
    }
    if (workers.empty())
        work(encoders.front().get());
    {
        std::unique_lock lock(mutex);
        int told = 1;
        while (finished < count && failed < 0) {
            changed.wait(lock, [&] { return finished > told || failed >= 0; });
            told = finished;
            lock.unlock();
            done(told);
            lock.lock();
        }
    }
    for (std::thread &worker : workers)
        worker.join();
    if (failed >= 0) {
        qCWarning(lcPictures) << "HEIF: tile" << failed % columns << failed / columns << "of a picture of" << pixels.size() << "cannot be coded";
        return std::nullopt;
    }
    QList<grid::Tile> out;
    out.reserve(count);
    for (std::optional<grid::Tile> &part : tiles)
        out << std::move(*part);
    return out;
}

} // namespace

std::optional<QByteArray> write(const QImage &source, Codec codec, int quality, const QByteArray &exif, const QByteArray &xmp,
                                const std::function<void(double)> &progress)
{
    const auto report = [&](double fraction) {
        if (progress)
            progress(fraction);
    };
    const bool alpha = source.hasAlphaChannel();
    const QImage pixels = source.convertToFormat(alpha ? QImage::Format_RGBA8888 : QImage::Format_RGB888);
    if (pixels.isNull())
        return std::nullopt;
    report(0.02);

    const int columns = (pixels.width() + tileSide - 1) / tileSide;
    const int rows = (pixels.height() + tileSide - 1) / tileSide;
    // A picture of one tile, or with an alpha plane (whose tiles would need planes of their own), in one piece.
    if (alpha || columns * rows == 1) {
        const std::optional<Encoder> encoder = encoderFor(codec, quality);
        std::optional<QByteArray> whole = encoder ? encodeOne(pixels, alpha, encoder->get(), exif, xmp) : std::nullopt;
        if (whole)
            report(1);
        return whole;
    }
    const std::optional<QList<grid::Tile>> tiles = codeTiles(pixels, codec, quality, columns, rows, [&](int done) {
        report(0.02 + 0.96 * double(done) / double(columns * rows));
    });
    if (!tiles)
        return std::nullopt;
    std::optional<QByteArray> out = grid::file(*tiles, columns, rows, QSize(tileSide, tileSide), pixels.size(), exif, xmp);
    if (out)
        report(1);
    return out;
}

const Linked linked{&isHeif, &isAvif, &size, &read, &write};

} // namespace backends::heif
