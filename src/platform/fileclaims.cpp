#include "platform/fileclaims.h"

#include "platform/logging.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <stdlib.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform::fileclaims {

std::optional<QString> createUnique(const QString &head, const QString &tail)
{
    const QByteArray encodedTail = QFile::encodeName(tail);
    QByteArray pattern = QFile::encodeName(head) + "XXXXXX" + encodedTail;
    const int fd = ::mkostemps(pattern.data(), int(encodedTail.size()), O_CLOEXEC);
    if (fd < 0) {
        qCWarning(lcPlatform) << "cannot create a file beginning" << head << strerror(errno);
        return std::nullopt;
    }
    ::close(fd);
    return QFile::decodeName(pattern);
}

unsigned newFileMode()
{
    static const unsigned mode = [] {
        // The kernel shows the umask without changing it; umask() itself can only be read by setting it,
        // which would race with files other threads create meanwhile.
        QFile status(QStringLiteral("/proc/self/status"));
        if (status.open(QIODevice::ReadOnly)) {
            while (!status.atEnd()) {
                const QByteArray line = status.readLine();
                if (line.startsWith("Umask:")) {
                    bool ok = false;
                    const unsigned mask = line.mid(6).trimmed().toUInt(&ok, 8);
                    if (ok)
                        return 0666u & ~mask;
                }
            }
        }
        const mode_t mask = ::umask(022);
        ::umask(mask);
        return 0666u & ~unsigned(mask);
    }();
    return mode;
}

bool giveNewFileMode(const QString &path)
{
    if (::chmod(QFile::encodeName(path).constData(), mode_t(newFileMode())) == 0)
        return true;
    qCWarning(lcPlatform) << "cannot set the mode of" << path << strerror(errno);
    return false;
}

bool isFree(const QString &path)
{
    struct stat existing {};
    if (::lstat(QFile::encodeName(path).constData(), &existing) != 0)
        return errno == ENOENT;
    return S_ISREG(existing.st_mode) && existing.st_size == 0;
}

bool moveIntoFree(const QString &from, const QString &to)
{
    const QByteArray source = QFile::encodeName(from);
    const QByteArray target = QFile::encodeName(to);
    struct stat existing {};
    int status;
    if (::lstat(target.constData(), &existing) == 0) {
        if (!S_ISREG(existing.st_mode) || existing.st_size != 0) {
            qCWarning(lcPlatform) << "not replacing" << to << "(it holds data)";
            return false;
        }
        status = ::rename(source.constData(), target.constData());
    } else {
        status = ::renameat2(AT_FDCWD, source.constData(), AT_FDCWD, target.constData(), RENAME_NOREPLACE);
    }
    if (status != 0) {
        qCWarning(lcPlatform) << "cannot move" << from << "to" << to << strerror(errno);
        return false;
    }
    return true;
}

ExclusiveLock::ExclusiveLock(const QString &path)
{
    m_fd = ::open(QFile::encodeName(path).constData(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (m_fd < 0) {
        qCWarning(lcPlatform) << "cannot open the lock" << path << strerror(errno);
        return;
    }
    while (::flock(m_fd, LOCK_EX) != 0 && errno == EINTR) {
    }
}

ExclusiveLock::~ExclusiveLock()
{
    if (m_fd >= 0)
        ::close(m_fd); // closing releases the lock
}

Claim claim(const QString &path, bool folder)
{
    const QByteArray name = QFile::encodeName(path);
    int made = 0;
    if (folder) {
        made = ::mkdir(name.constData(), 0777);
    } else {
        // O_EXCL with O_CREAT fails on any existing entry, a symbolic link included, without following it.
        made = ::open(name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0666);
        if (made >= 0) {
            ::close(made);
            made = 0;
        }
    }
    if (made >= 0)
        return Claim::claimed;
    if (errno == EEXIST)
        return Claim::taken;
    qCWarning(lcPlatform) << "cannot create" << path << ":" << std::strerror(errno);
    return Claim::failed;
}

void release(const QString &path)
{
    const QFileInfo info(path);
    bool removed = false;
    if (info.isDir() && !info.isSymLink())
        removed = QDir(path).removeRecursively();
    else
        removed = QFile::remove(path) || !info.exists();
    if (!removed)
        qCWarning(lcPlatform) << "could not remove the unused" << path;
}

} // namespace platform::fileclaims
