#pragma once

#include <QString>

namespace platform {

// The system's ffmpeg program: the first "ffmpeg" on PATH, as an absolute path; empty when there is none.
// Everything that runs the program (the screen recorder, the frame encoder, the converter, the demo's checks)
// finds it here, so that they agree on which one runs and on what "installed" means.
QString ffmpegProgram();

} // namespace platform
