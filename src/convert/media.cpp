#include "convert/media.h"

#include "convert/ffmpegengine.h"
#include "convert/logging.h"
#include "platform/registry.h"

#include <QDir>
#include <QFileInfo>
#include <QMimeDatabase>

namespace Media {

bool rewrap(const QString &source, const QString &destination, FileType as, const Progress &progress,
            const Stop &stop)
{
    return engine().rewrap(source, destination, as, progress, stop);
}

bool m4a(const QString &source, const QString &destination, const Progress &progress, const Stop &stop)
{
    return engine().m4a(source, destination, progress, stop);
}

bool withoutAudio(const QString &source, const QString &destination, FileType as, const Progress &progress,
                  const Stop &stop)
{
    return engine().withoutAudio(source, destination, as, progress, stop);
}

bool withoutMetadata(const QString &source, const QString &destination, FileType as, const Progress &progress,
                     const Stop &stop)
{
    return engine().withoutMetadata(source, destination, as, progress, stop);
}

bool smallerVideo(const QString &source, const QString &destination, double shortSide,
                  std::optional<double> bitrate, const Progress &progress, const Stop &stop)
{
    return engine().smallerVideo(source, destination, shortSide, bitrate, progress, stop);
}

bool gif(const QString &source, const QString &destination, const Progress &progress, const Stop &stop)
{
    return engine().gif(source, destination, progress, stop);
}

bool audio(const QString &source, const QString &destination, const AudioOut &as, const Progress &progress,
           const Stop &stop)
{
    return engine().audio(source, destination, as, progress, stop);
}

bool keepsFormat(const QString &path)
{
    static const QStringList kept{"wav", "aif", "aiff", "flac", "m4a", "caf"};
    return kept.contains(QFileInfo(path).suffix().toLower());
}

qint64 size(const QString &path)
{
    const QFileInfo info(path);
    return info.exists() ? info.size() : 0;
}

void removeLeftovers(const QString &path)
{
    const QFileInfo info(path);
    QDir folder = info.absoluteDir();
    const QString prefix = info.fileName() + QStringLiteral(".sb-");
    const auto entries = folder.entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QFileInfo &entry : entries) {
        if (!entry.fileName().startsWith(prefix))
            continue;
        // A folder is removed with its contents, a link as the link itself.
        if (entry.isDir() && !entry.isSymLink())
            QDir(entry.filePath()).removeRecursively();
        else
            QFile::remove(entry.filePath());
    }
}

const QSet<QString> &foreignVideo()
{
    static const QSet<QString> set{"mkv", "webm", "avi", "wmv", "flv", "mpg", "mpeg", "ts", "m2ts", "3gp", "ogv"};
    return set;
}

const QSet<QString> &foreignAudio()
{
    static const QSet<QString> set{"ogg", "oga", "opus", "wma", "mka"};
    return set;
}

const QMimeType &flac()
{
    // The MIME database has no generic audio type to fall back on: without "audio/flac" (every
    // shared-mime-info since 2017 has it) the type the database gives the extension stands in.
    static const QMimeType type = [] {
        QMimeDatabase database;
        const QMimeType named = database.mimeTypeForName(QStringLiteral("audio/flac"));
        return named.isValid() ? named
                               : database.mimeTypeForFile(QStringLiteral("x.flac"), QMimeDatabase::MatchExtension);
    }();
    return type;
}

Engine &engine()
{
    if (Engine *installed = platform::serviceIfInstalled<Engine>())
        return *installed;
    static FFmpegEngine real;
    return real;
}

} // namespace Media
