#pragma once

#include "backends/media/mediaengine.h"

#include <QSize>

// The media operations over the FFmpeg libraries in this process (and libsndfile for sound files).
class FFmpegEngine final : public Media::Engine {
public:
    bool rewrap(const QString &source, const QString &destination, Media::FileType as,
                const Media::Progress &progress, const Media::Stop &stop) override;
    bool m4a(const QString &source, const QString &destination, const Media::Progress &progress,
             const Media::Stop &stop) override;
    bool withoutAudio(const QString &source, const QString &destination, Media::FileType as,
                      const Media::Progress &progress, const Media::Stop &stop) override;
    bool withoutMetadata(const QString &source, const QString &destination, Media::FileType as,
                         const Media::Progress &progress, const Media::Stop &stop) override;
    bool smallerVideo(const QString &source, const QString &destination, double shortSide,
                      std::optional<double> bitrate, const Media::Progress &progress,
                      const Media::Stop &stop) override;
    bool gif(const QString &source, const QString &destination, const Media::Progress &progress,
             const Media::Stop &stop) override;
    bool audio(const QString &source, const QString &destination, const Media::AudioOut &as,
               const Media::Progress &progress, const Media::Stop &stop) override;
    std::optional<QSize> frameSize(const QString &source) override;
    bool lacksSound(const QString &source) override;
};

// The numbers of a smaller copy of a movie.
namespace SmallerVideo {

struct Sizing {
    QSize size;         // encoded size, even sides
    double frameRate;   // the nominal rate, 30 when the file gives none
    double bitrate;     // average bits per second
    int keyInterval;    // frames between key frames: two seconds' worth
};
// For a movie of `natural` size (before rotation) at `frameRate` (0: unknown): scaled so that the short side is
// at most `shortSide` (never enlarged), the bit rate given or width × height × rate × 0.07 within 1 to 8 Mb/s.
// None for a picture of under 2 pixels a side.
std::optional<Sizing> sizing(QSize natural, double frameRate, double shortSide, std::optional<double> bitrate);

} // namespace SmallerVideo
