/*
 * Answers questions about a path from its name or its file entry, without decoding anything.
 */
#include "backends/media/mediaengine.h"

#include <QFileInfo>

namespace Media {

bool keepsFormat(const QString &path)
{
    static const QStringList kept{"wav", "aif", "aiff", "flac", "m4a", "caf"};
    // The last suffix counts: "take.old.WAV" gives "wav".
    return kept.contains(QFileInfo(path).suffix().toLower());
}

qint64 size(const QString &path)
{
    const QFileInfo info(path);
    return info.exists() ? info.size() : 0;
}

} // namespace Media
