// The media probe on any bytes (hostile headers of MP4, Matroska, WAV, MP3, playlists…): it answers or
// refuses, never reads another file, and what it answers is within its bounds.
#include "backends/media/probe.h"

#include "fuzzsupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (const std::optional<MediaProbe::Info> info = MediaProbe::probe(fuzz::bytes(data, size))) {
        FUZZ_CHECK(info->duration >= 0);
        for (const MediaProbe::Video &video : info->videos) {
            FUZZ_CHECK(video.rotation == 0 || video.rotation == 90 || video.rotation == 180 || video.rotation == 270);
            FUZZ_CHECK(video.naturalSize.width() >= 0 && video.naturalSize.height() >= 0);
            FUZZ_CHECK(video.frameRate >= 0);
        }
        for (const MediaProbe::Audio &audio : info->audios)
            FUZZ_CHECK(audio.sampleRate >= 0 && audio.channels >= 0);
    }
    return 0;
}
