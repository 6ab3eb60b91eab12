#include "platform/fileappend.h"

#include "platform/logging.h"

#include <QFile>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform::fileappend {

Append toExisting(const QString &path, const QByteArray &bytes)
{
    // O_NONBLOCK keeps the open itself from waiting for a reader when the name is a FIFO; it means nothing
    // for the regular file that is the only kind written to.
    const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_APPEND | O_CLOEXEC | O_NOCTTY | O_NOFOLLOW | O_NONBLOCK);
    if (fd < 0)
        return Append::missing;
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        qCWarning(lcPlatform) << "not appending to" << path << ": not a regular file";
        ::close(fd);
        return Append::missing;
    }
    qsizetype done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.constData() + done, size_t(bytes.size() - done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        done += n;
    }
    ::close(fd);
    return done == bytes.size() ? Append::written : Append::partial;
}

} // namespace platform::fileappend
