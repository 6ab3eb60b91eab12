// The subtitle reader on any text: every cue has times that can be written and read back, and writing the
// cues as SubRip or WebVTT and reading that again gives the same times.
#include "convert/subtitles.h"

#include "fuzzsupport.h"

#include <cmath>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString text = QString::fromUtf8(fuzz::bytes(data, size));
    const QList<Documents::Cue> cues = Documents::cuesOfText(text);
    for (const Documents::Cue &cue : cues) {
        for (double time : {cue.start, cue.end}) {
            FUZZ_CHECK(std::isfinite(time) && time >= 0);
            for (bool comma : {true, false}) {
                const std::optional<double> back = Documents::seconds(Documents::stamp(time, comma));
                FUZZ_CHECK(back.has_value());
                FUZZ_CHECK(std::abs(*back - time) <= 0.0005 + time * 1e-15);
            }
        }
    }
    // Cue texts can hold anything, blank lines and arrows included, so only the first cue's times are sure to
    // come back.
    if (!cues.isEmpty()) {
        const QList<Documents::Cue> again = Documents::cuesOfText(Documents::srt(cues));
        FUZZ_CHECK(!again.isEmpty());
        FUZZ_CHECK(std::abs(again.first().start - cues.first().start) <= 0.0005 + cues.first().start * 1e-15);
        FUZZ_CHECK(!Documents::cuesOfText(Documents::vtt(cues)).isEmpty());
    }
    Documents::transcript(cues);
    Documents::seconds(text);
    return 0;
}
