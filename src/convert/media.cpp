#include "convert/media.h"

#include "convert/logging.h"
#include "backends/pictures/imagefiles.h"
#include "platform/registry.h"

#include <algorithm>

namespace Media {

bool rewrap(const QString &source, const QString &destination, FileType as, const Progress &progress,
            const Stop &stop)
{
    return engine().rewrap(source, destination, as, progress, stop);
}

bool m4a(const QString &source, const QString &destination, const Progress &progress, const Stop &stop)
{
    return engine().m4a(source, destination, progress, stop);
}

bool withoutAudio(const QString &source, const QString &destination, FileType as, const Progress &progress,
                  const Stop &stop)
{
    return engine().withoutAudio(source, destination, as, progress, stop);
}

bool withoutMetadata(const QString &source, const QString &destination, FileType as, const Progress &progress,
                     const Stop &stop)
{
    return engine().withoutMetadata(source, destination, as, progress, stop);
}

std::optional<QSize> frameSize(const QString &source)
{
    return engine().frameSize(source);
}

// Compares pixel counts, not sides, so a long narrow frame passes where a square one with the same
// longer side may not.
bool frameFits(QSize size)
{
    // Held at once while converting: decoded, converted for the encoder, kept by the encoder.
    constexpr qint64 framesHeld = 3;
    constexpr qint64 bytesPerPixel = 4;
    // The width is widened before multiplying, as 50000 × 50000 overflows a 32-bit int. Negative
    // sides count as 0: two of them would otherwise multiply to a positive area.
    const qint64 pixels = qint64(std::max(0, size.width())) * std::max(0, size.height());
    // The budget is divided by 12 bytes a pixel (3 frames of 4 bytes) instead of multiplying the
    // pixels, which keeps the numbers small. An 8K frame of 7680 × 4320 is about 33 million
    // pixels, some 398 million bytes.
    return pixels <= ImageFiles::maxDecodeBytes / (bytesPerPixel * framesHeld);
}

bool tooLargeToConvert(const QString &source)
{
    const std::optional<QSize> size = frameSize(source);
    // An unknown size is not treated as too large: a file that cannot be read is left for the
    // conversion itself to fail on.
    if (!size || frameFits(*size))
        return false;
    qCWarning(lcConvert).noquote() << source << "is too large to convert here (frames of" << size->width() << "×"
                                   << size->height() << "pixels)";
    return true;
}

bool smallerVideo(const QString &source, const QString &destination, double shortSide,
                  std::optional<double> bitrate, const Progress &progress, const Stop &stop)
{
    return engine().smallerVideo(source, destination, shortSide, bitrate, progress, stop);
}

bool gif(const QString &source, const QString &destination, const Progress &progress, const Stop &stop)
{
    return engine().gif(source, destination, progress, stop);
}

bool audio(const QString &source, const QString &destination, const AudioOut &as, const Progress &progress,
           const Stop &stop)
{
    return engine().audio(source, destination, as, progress, stop);
}

bool lacksSound(const QString &source)
{
    return engine().lacksSound(source);
}

// Returns a reference that is valid even without an installed engine.
Engine &engine()
{
    if (Engine *installed = platform::serviceIfInstalled<Engine>())
        return *installed;
    // A process that converts media installs its engine at start; one that did not answers every call with a
    // failure, said once.
    class Missing final : public Engine {
    public:
        bool rewrap(const QString &, const QString &, FileType, const Progress &, const Stop &) override { return missing(); }
        bool m4a(const QString &, const QString &, const Progress &, const Stop &) override { return missing(); }
        bool withoutAudio(const QString &, const QString &, FileType, const Progress &, const Stop &) override { return missing(); }
        bool withoutMetadata(const QString &, const QString &, FileType, const Progress &, const Stop &) override { return missing(); }
        bool smallerVideo(const QString &, const QString &, double, std::optional<double>, const Progress &, const Stop &) override
        {
            return missing();
        }
        bool gif(const QString &, const QString &, const Progress &, const Stop &) override { return missing(); }
        bool audio(const QString &, const QString &, const AudioOut &, const Progress &, const Stop &) override { return missing(); }
        std::optional<QSize> frameSize(const QString &) override
        {
            // Called only for its warning; the empty result is this method's way to report
            // failure.
            missing();
            return std::nullopt;
        }
        // False here means "not known to be silent", so a caller goes on to the conversion, which
        // then fails.
        bool lacksSound(const QString &) override { return missing(); }

    private:
        static bool missing()
        {
            // A static local is initialised once, even when several threads arrive together. All
            // the methods share this function, so the warning appears once per process, not once
            // per operation.
            static const bool said = [] {
                qCWarning(lcConvert) << "no media engine is installed in this process: the conversion fails";
                return true;
            }();
            Q_UNUSED(said);
            return false;
        }
    };
    // Static, so the reference handed out stays valid after the return.
    static Missing none;
    return none;
}

} // namespace Media
