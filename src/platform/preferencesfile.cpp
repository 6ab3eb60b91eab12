/*
 * Reads a domain's file and sorts the outcome into a ReadState, so that a caller can tell a file
 * it may replace from one it must leave alone. Each read also carries the file's size,
 * modification time and inode; settledContents() compares these between reads to see whether a
 * writer is still busy. setAside() then moves a file that stays corrupt out of the way.
 */
#include "platform/preferencesfile.h"

#include "platform/logging.h"
#include "platform/plist.h"

#include <QDateTime>
#include <QFile>

#include <cerrno>
#include <chrono>
#include <fcntl.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace platform::preferencesfile {

FileIdentity identityOf(const struct stat &st)
{
    // Seconds and nanoseconds join into one count: 5 s and 7 ns give 5000000007.
    return {qint64(st.st_size), qint64(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec, quint64(st.st_ino)};
}

FileIdentity identityOf(const QString &path)
{
    struct stat st {};
    // Any failure, not just a missing file, gives the default identity -1/-1/0.
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        return {};
    return identityOf(st);
}

FileContents readFile(const QString &path)
{
    FileContents contents;
    // Opened without blocking, so that a FIFO or a device put at the domain's path cannot hang the reader
    // before the check below turns it away.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        // Only ENOENT means nothing is stored; after any other error a file may exist and must not
        // be overwritten.
        if (errno == ENOENT)
            return contents;
        contents.state = ReadState::Unreadable;
        contents.identity = identityOf(path);
        qCWarning(lcPlatform) << "preferences file cannot be read:" << path << qt_error_string(errno);
        return contents;
    }
    struct stat st {};
    // Checks the opened descriptor, not the path, so the file judged is the one read even if the
    // path is replaced meanwhile. Directories are turned away here too.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        contents.state = ReadState::Unreadable;
        contents.identity = identityOf(path);
        qCWarning(lcPlatform) << "preferences path is not a regular file:" << path;
        return contents;
    }
    // Taken before reading, so a write during the read shows up as a different identity later.
    contents.identity = identityOf(st);
    QFile file;
    if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        contents.state = ReadState::Unreadable;
        qCWarning(lcPlatform) << "preferences file cannot be read:" << path << file.errorString();
        return contents;
    }
    const QByteArray bytes = file.readAll();
    // readAll() may return part of the file on an error, which would otherwise pass for a corrupt
    // one.
    if (file.error() != QFileDevice::NoError) {
        contents.state = ReadState::Unreadable;
        qCWarning(lcPlatform) << "preferences file cannot be read:" << path << file.errorString();
        return contents;
    }
    if (bytes.trimmed().isEmpty()) {
        contents.state = ReadState::Empty;
        return contents;
    }
    const std::optional<QVariant> root = plist::read(bytes);
    // A well-formed list whose root is, say, an array counts as corrupt: a domain must be a
    // dictionary.
    if (!root || root->metaType().id() != QMetaType::QVariantMap) {
        contents.state = ReadState::Corrupt;
        return contents;
    }
    contents.state = ReadState::Parsed;
    contents.values = root->toMap();
    return contents;
}

// Returns after 10 unchanged pauses (200 ms), after 100 pauses in all (2 s), or as soon as the
// file parses, vanishes or becomes unreadable.
FileContents settledContents(const QString &path, FileContents contents)
{
    constexpr auto pause = std::chrono::milliseconds(20);
    constexpr int quietPauses = 10;   // unchanged this long: nobody is writing it
    constexpr int mostPauses = 100;   // a writer that never finishes is not waited for longer
    int quiet = 0;
    for (int i = 0; i < mostPauses && quiet < quietPauses
                    && (contents.state == ReadState::Corrupt || contents.state == ReadState::Empty);
         ++i) {
        std::this_thread::sleep_for(pause);
        const FileIdentity before = contents.identity;
        contents = readFile(path);
        // Any change restarts the count.
        quiet = contents.identity == before ? quiet + 1 : 0;
    }
    return contents;
}

std::optional<QString> setAside(const QString &path)
{
    QString target = path + QStringLiteral(".bad");
    // Keeps an earlier copy: QFile::rename() does not overwrite, so a taken name gets the time in
    // milliseconds appended.
    if (QFile::exists(target))
        target += QLatin1Char('.') + QString::number(QDateTime::currentMSecsSinceEpoch());
    if (!QFile::rename(path, target)) {
        qCWarning(lcPlatform) << "preferences file could not be read nor set aside:" << path;
        return std::nullopt;
    }
    qCWarning(lcPlatform) << "preferences file could not be read; set aside as" << target;
    return target;
}

} // namespace platform::preferencesfile
