#pragma once

#include "backends/media/encoders.h"
#include "backends/media/job.h"
#include "backends/media/transcodeplan.h"

#include <QString>

namespace Transcode {

// Reads `source` and writes `output` (a file the caller may discard) as the plan says. Progress is the
// fraction of the range encoded, on the video track when there is one. A composition is given the frames'
// times in the source.
Result run(const QString &source, const QString &output, const Plan &plan, Job &job);

} // namespace Transcode
