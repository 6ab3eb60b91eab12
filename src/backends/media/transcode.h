#pragma once

#include "backends/media/encoders.h"
#include "backends/media/job.h"
#include "backends/media/transcodeplan.h"

#include <QString>

#include <functional>
#include <memory>

namespace Transcode {

// Sound made to last 1/speed as long with its pitch kept: decoded frames in, stretched frames out. A change of
// speed with sound needs one; Tempo (backends/media/tempo.h) is FFmpeg's filter graph, in a library of its own
// so that only the process that changes a film's speed maps FFmpeg's filters.
class SoundStretch {
public:
    virtual ~SoundStretch() = default;
    using Take = std::function<bool(const AVFrame *frame)>;
    // Sends a frame (none: the end) and hands every frame that comes out to `take`; false when the stretch
    // fails or `take` does.
    virtual bool send(const AVFrame *frame, const Take &take) = 0;
};
using MakeStretch = std::unique_ptr<SoundStretch> (*)(double speed);

// Reads `source` and writes `output` (a file the caller may discard) as the plan says. Progress is the
// fraction of the range encoded, on the video track when there is one. A composition is given the frames'
// times in the source. A change of speed with sound fails without `stretch`.
Result run(const QString &source, const QString &output, const Plan &plan, Job &job, MakeStretch stretch = nullptr);

} // namespace Transcode
