/*
 * Searches PATH afresh on every call; no result is cached.
 */
#include "platform/ffmpegprogram.h"

#include <QStandardPaths>

namespace platform {

QString ffmpegProgram()
{
    return QStandardPaths::findExecutable(QStringLiteral("ffmpeg"));
}

} // namespace platform
