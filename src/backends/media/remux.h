#pragma once

#include "backends/media/job.h"
#include "backends/media/remuxoptions.h"

#include <QString>

namespace Remux {

// Copies `source` into `output` (a file the caller may discard) as the options say.
Result copy(const QString &source, const QString &output, const Options &options, Job &job);

} // namespace Remux
