/*
 * Puts a file or folder into another folder by trying one name after another, and fills and
 * creates the Trash. place() picks a move or a copy by comparing devices, then hands each name
 * from numberedName() to moveTo() or copyTo(). Their Attempt steers its loop: taken goes on to the
 * next name, done and failed end it. moveTo() can itself fall back to copyTo() followed by
 * removeTree(). No name is looked up first, because the call that creates the destination is also
 * the test whether it was free.
 */
#include "platform/filemoves.h"

#include "platform/logging.h"
#include "platform/paths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform::filemoves {

namespace {

// What one attempt at a destination name came to.
enum class Attempt { done, taken, failed };

// Bounds the loop in place(): the last name tried for "Notes" is "Notes 10000".
constexpr int maxNames = 10000;

QByteArray native(const QString &path)
{
    return QFile::encodeName(path);
}

bool writeAll(int fd, const char *data, ssize_t size)
{
    // write may accept fewer bytes than asked, so the rest is offered again until nothing is left.
    while (size > 0) {
        const ssize_t written = ::write(fd, data, size_t(size));
        if (written < 0) {
            // A signal came before anything was written; the same bytes are tried again.
            if (errno == EINTR)
                continue;
            return false;
        }
        data += written;
        size -= written;
    }
    return true;
}

bool copyContents(int from, int to)
{
    char buffer[1 << 16];
    for (;;) {
        const ssize_t got = ::read(from, buffer, sizeof buffer);
        if (got == 0)
            return true;
        if (got < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        if (!writeAll(to, buffer, got))
            return false;
    }
}

// lstat keeps a link to a folder from being taken for the folder: the link itself is unlinked and
// what it points at stays.
void removeTree(const QString &path)
{
    struct stat info {};
    if (::lstat(native(path).constData(), &info) != 0)
        return;
    if (S_ISDIR(info.st_mode))
        QDir(path).removeRecursively();
    else
        ::unlink(native(path).constData());
}

// Copies `source` to `destination`, claiming the destination exclusively: an existing file, folder or link
// there is reported as taken and left alone. A copy that fails part way is removed.
Attempt copyTo(const QString &source, const QString &destination)
{
    const QByteArray from = native(source);
    const QByteArray to = native(destination);
    struct stat info {};
    if (::lstat(from.constData(), &info) != 0)
        return Attempt::failed;

    // A link is copied as a link with its text unchanged, so a relative target is resolved from
    // the new folder afterwards.
    if (S_ISLNK(info.st_mode)) {
        QByteArray target(4096, Qt::Uninitialized);
        const ssize_t length = ::readlink(from.constData(), target.data(), size_t(target.size()));
        // A result that fills the buffer may have been cut short, so 4095 bytes is the longest
        // target accepted.
        if (length < 0 || length >= target.size())
            return Attempt::failed;
        target.truncate(length);
        if (::symlink(target.constData(), to.constData()) == 0)
            return Attempt::done;
        return errno == EEXIST ? Attempt::taken : Attempt::failed;
    }

    if (S_ISDIR(info.st_mode)) {
        // The owner's bits are added so that the folder can be filled: a source of mode 0555 is
        // made with 0755, less the umask, and gets its exact 0555 from chmod once everything is
        // inside.
        if (::mkdir(to.constData(), (info.st_mode & 07777) | S_IRWXU) != 0)
            return errno == EEXIST ? Attempt::taken : Attempt::failed;
        // The folder is ours now; everything inside it is new.
        DIR *folder = ::opendir(from.constData());
        bool complete = folder != nullptr;
        while (complete) {
            // readdir returns null both at the end and on an error; only errno, cleared before
            // each call, tells them apart.
            errno = 0;
            const dirent *entry = ::readdir(folder);
            if (!entry) {
                complete = errno == 0;
                break;
            }
            if (std::strcmp(entry->d_name, ".") == 0 || std::strcmp(entry->d_name, "..") == 0)
                continue;
            const QString name = QFile::decodeName(entry->d_name);
            // Inside the new folder a taken name counts as a failure too, since numbering applies
            // only to the top name. One failed entry ends the loop and the whole copy is removed.
            complete = copyTo(source + QLatin1Char('/') + name, destination + QLatin1Char('/') + name) == Attempt::done;
        }
        if (folder)
            ::closedir(folder);
        if (complete)
            ::chmod(to.constData(), info.st_mode & 07777);
        else
            QDir(destination).removeRecursively();
        return complete ? Attempt::done : Attempt::failed;
    }

    // Pipes, sockets and devices are not copied.
    if (!S_ISREG(info.st_mode))
        return Attempt::failed;
    const int in = ::open(from.constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (in < 0)
        return Attempt::failed;
    // O_EXCL makes creation fail with EEXIST when the name exists in any form, even as a link that
    // points nowhere.
    const int out = ::open(to.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, info.st_mode & 07777);
    if (out < 0) {
        // Kept before close, which may overwrite errno.
        const int error = errno;
        ::close(in);
        return error == EEXIST ? Attempt::taken : Attempt::failed;
    }
    bool complete = copyContents(in, out);
    ::close(in);
    // Closing can report a write error that came late, so it counts towards success. It stands
    // first in the condition because the descriptor must be closed even when the copy has already
    // failed.
    complete = (::close(out) == 0) && complete;
    if (!complete)
        ::unlink(to.constData());
    return complete ? Attempt::done : Attempt::failed;
}

// Moves within one device without ever replacing what is at the destination.
Attempt moveTo(const QString &source, const QString &destination, bool *copied)
{
    const QByteArray from = native(source);
    const QByteArray to = native(destination);
    if (::renameat2(AT_FDCWD, from.constData(), AT_FDCWD, to.constData(), RENAME_NOREPLACE) == 0)
        return Attempt::done;
    const int error = errno;
    if (error == EEXIST)
        return Attempt::taken;
    if (error == EXDEV) {
        // Two mounts of one device: copy, and remove the source only once the copy is whole.
        const Attempt attempt = copyTo(source, destination);
        if (attempt == Attempt::done)
            removeTree(source);
        *copied = false;
        return attempt;
    }
    if (error == EINVAL || error == ENOSYS) {
        // A file system without the no-replace rename: a hard link claims the name just as atomically.
        if (::link(from.constData(), to.constData()) == 0) {
            ::unlink(from.constData());
            return Attempt::done;
        }
        return errno == EEXIST ? Attempt::taken : Attempt::failed;
    }
    return Attempt::failed;
}

// stat follows links, so a folder reached through a link gives the device its files really live
// on. Without an answer place() copies instead of moving.
std::optional<dev_t> device(const QString &path)
{
    struct stat info {};
    if (::stat(native(path).constData(), &info) != 0)
        return std::nullopt;
    return info.st_dev;
}

} // namespace

QString numberedName(const QString &fileName, int n)
{
    if (n < 2)
        return fileName;
    const qsizetype dot = fileName.lastIndexOf(QLatin1Char('.'));
    // No dot gives -1 and a leading dot gives 0; in both cases there is no extension and the
    // number goes at the end.
    if (dot <= 0)
        return QStringLiteral("%1 %2").arg(fileName).arg(n);
    return QStringLiteral("%1 %2%3").arg(fileName.left(dot)).arg(n).arg(fileName.mid(dot));
}

Placement place(const QString &source, const QString &folder, const std::function<void(const QString &)> &beforeAttempt)
{
    const QFileInfo file(source);
    const QString cleanFolder = QDir::cleanPath(QDir(folder).absolutePath());
    // Both paths are compared as cleaned text, so "/a/x/../b" equals "/a/b"; links are not
    // resolved.
    if (QDir::cleanPath(file.absolutePath()) == cleanFolder)
        return {Placement::Result::alreadyThere, {}};

    // The device is that of the folder holding the source, since a rename changes folder entries
    // and does not follow a source that is a link.
    const std::optional<dev_t> sourceDevice = device(file.absolutePath());
    const std::optional<dev_t> folderDevice = device(cleanFolder);
    const bool sameDevice = sourceDevice && folderDevice && *sourceDevice == *folderDevice;

    const QString name = file.fileName();
    for (int n = 1; n <= maxNames; ++n) {
        const QString destination = cleanFolder + QLatin1Char('/') + numberedName(name, n);
        // Runs again for each name tried, so the caller may see several paths; on success the last
        // one is the file's.
        if (beforeAttempt)
            beforeAttempt(destination);
        bool copied = !sameDevice;
        const Attempt attempt = sameDevice ? moveTo(source, destination, &copied) : copyTo(source, destination);
        if (attempt == Attempt::taken)
            continue;
        if (attempt == Attempt::failed) {
            qCWarning(lcPlatform) << "could not put" << source << "into" << cleanFolder << ":" << std::strerror(errno);
            return {};
        }
        return {copied ? Placement::Result::copied : Placement::Result::moved, destination};
    }
    qCWarning(lcPlatform) << "no free name for" << name << "in" << cleanFolder;
    return {};
}

bool moveToTrash(const QString &path)
{
    QFile file(path);
    if (file.moveToTrash())
        return true;
    qCWarning(lcPlatform) << "could not move" << path << "to the Trash:" << file.errorString();
    return false;
}

bool makeTrash()
{
    const QString trash = QDir::cleanPath(paths::trash());
    if (!trash.startsWith(QLatin1Char('/'))) {
        qCWarning(lcPlatform) << "the Trash" << trash << "is not an absolute path";
        return false;
    }
    QStringList folders;
    QString path;
    // The path grows part by part, so parents come before children: "/home/u/T" gives "/home",
    // "/home/u" and "/home/u/T", and "files" and "info" follow.
    for (const QString &part : trash.split(QLatin1Char('/'), Qt::SkipEmptyParts))
        folders << (path += QLatin1Char('/') + part);
    folders << trash + QStringLiteral("/files") << trash + QStringLiteral("/info");
    for (const QString &folder : folders) {
        const QByteArray name = native(folder);
        if (::mkdir(name.constData(), 0700) == 0)
            continue;
        int error = errno;
        // EEXIST says only that something has the name. stat follows a link, so a link to a folder
        // passes, while a plain file becomes ENOTDIR and a link that points nowhere reports stat's
        // own error.
        if (error == EEXIST) {
            struct stat st {};
            if (::stat(name.constData(), &st) != 0)
                error = errno;
            else if (S_ISDIR(st.st_mode))
                continue; // there already, maybe through a link: left as it is
            else
                error = ENOTDIR;
        }
        qCWarning(lcPlatform) << "could not make the Trash's folder" << folder << ":" << std::strerror(error);
        return false;
    }
    return true;
}

} // namespace platform::filemoves
