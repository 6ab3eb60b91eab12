#pragma once

#include "backends/media/films.h"
#include "backends/media/transcode.h"

// The editors' film work over the FFmpeg libraries in this process: the player's frames entered at the
// container's key frames, the sound resampled for the speaker, stream copies and transcodes. A change of speed
// with sound is stretched by `stretch` (Tempo::make where the process maps FFmpeg's filters; without it such a
// transcode fails).
class FFmpegFilms final : public Films::Engine {
public:
    explicit FFmpegFilms(Transcode::MakeStretch stretch = nullptr) : m_stretch(stretch) {}
    std::optional<MediaProbe::Info> probe(const QString &path) override;
    std::unique_ptr<Films::Frames> frames(const QString &path) override;
    std::unique_ptr<Films::Sound> sound(const QString &path, int sampleRate, int channels) override;
    Remux::Result remux(const QString &source, const QString &output, const Remux::Options &options,
                        const Media::Progress &progress, const Media::Stop &stop) override;
    Transcode::Result transcode(const QString &source, const QString &output, const Transcode::Plan &plan,
                                const Media::Progress &progress, const Media::Stop &stop) override;

private:
    Transcode::MakeStretch m_stretch;
};
