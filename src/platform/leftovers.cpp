#include "platform/leftovers.h"

#include "platform/logging.h"
#include "platform/paths.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QList>
#include <QSet>

#include <cerrno>
#include <cstring>
#include <mutex>

#include <fcntl.h>
#include <stdlib.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform::leftovers {

namespace {

constexpr const char *workPrefix = "work-";
constexpr const char *lockName = "lock";
// One line per noted entry: its kind, device, inode, time of last change and the path's bytes in hexadecimal
// (a file name may hold any byte but "/" and NUL, the line's own separators included).
constexpr const char *notesName = "made";

// The letter of a settled entry: the entries noted before with the same device and inode stay.
constexpr char settledLetter = 's';

char kindLetter(Kind kind)
{
    switch (kind) {
    case Kind::claimedFile: return 'c';
    case Kind::claimedFolder: return 'd';
    case Kind::pending: return 'p';
    }
    return '?';
}

// This process's folder and the descriptor that holds its lock; removed at a normal end, or when the private
// temporary folder changes (a test pointing the XDG folders elsewhere).
struct Own {
    std::mutex lock;
    QString base;
    QString folder;
    int lockFd = -1;

    ~Own() { drop(); }

    void drop()
    {
        if (folder.isEmpty())
            return;
        // Whatever is still noted is an unfinished job of this process: it goes with the folder, as it
        // would after a kill.
        removeNoted(folder);
        QDir(folder).removeRecursively();
        ::close(lockFd);
        folder.clear();
        lockFd = -1;
    }

    static void removeNoted(const QString &work);
};

Own &own()
{
    static Own state;
    return state;
}

// One noted entry as the notes file holds it.
struct Noted {
    char kind = 0;
    dev_t device = 0;
    ino_t inode = 0;
    qint64 modified = 0; // nanoseconds
    QByteArray path;

    QByteArray identity() const
    {
        return QByteArray::number(qulonglong(device)) + ' ' + QByteArray::number(qulonglong(inode)) + ' ' + path.toHex();
    }
};

qint64 modifiedOf(const struct stat &info)
{
    return qint64(info.st_mtim.tv_sec) * 1'000'000'000 + info.st_mtim.tv_nsec;
}

void removeEntry(const Noted &entry)
{
    struct stat now {};
    if (::lstat(entry.path.constData(), &now) != 0 || now.st_dev != entry.device || now.st_ino != entry.inode)
        return; // gone, or something else stands there now
    // A reservation is ours only while it is as it was made: not written to (an inode number the system gave
    // again to a file made since would not have its time either).
    if ((entry.kind == 'c' || entry.kind == 'd') && modifiedOf(now) != entry.modified)
        return;
    bool removed = true;
    switch (entry.kind) {
    case 'c':
        if (!S_ISREG(now.st_mode) || now.st_size != 0)
            return; // filled: an output, not a reservation
        removed = ::unlink(entry.path.constData()) == 0;
        break;
    case 'p':
        if (!S_ISREG(now.st_mode))
            return;
        removed = ::unlink(entry.path.constData()) == 0;
        break;
    case 'd':
        if (!S_ISDIR(now.st_mode))
            return;
        removed = ::rmdir(entry.path.constData()) == 0;
        break;
    default:
        return;
    }
    if (!removed)
        qCWarning(lcPlatform) << "could not remove the leftover" << QFile::decodeName(entry.path) << std::strerror(errno);
}

void Own::removeNoted(const QString &work)
{
    QFile notes(work + u'/' + QLatin1String(notesName));
    if (!notes.open(QIODevice::ReadOnly))
        return;
    QList<Noted> entries;
    QSet<QByteArray> settled;
    while (!notes.atEnd()) {
        const QList<QByteArray> fields = notes.readLine().trimmed().split(' ');
        if (fields.size() != 5 || fields[0].size() != 1)
            continue;
        bool deviceOk = false, inodeOk = false, timeOk = false;
        Noted entry{fields[0][0], dev_t(fields[1].toULongLong(&deviceOk)), ino_t(fields[2].toULongLong(&inodeOk)),
                    fields[3].toLongLong(&timeOk), QByteArray::fromHex(fields[4])};
        if (!deviceOk || !inodeOk || !timeOk || entry.path.isEmpty())
            continue;
        if (entry.kind == settledLetter)
            settled.insert(entry.identity());
        else
            entries.append(entry);
    }
    for (const Noted &entry : std::as_const(entries))
        if (!settled.contains(entry.identity()))
            removeEntry(entry);
}

// Makes this process's folder: built under another name and renamed to "work-…" only once its lock is held,
// so that no other process ever sees one of ours unlocked.
QString makeOwn(int &lockFd)
{
    const QString base = paths::privateTemp();
    if (base.isEmpty())
        return {};
    QByteArray pattern = QFile::encodeName(base) + "/making-" + QByteArray::number(::getpid()) + "-XXXXXX";
    if (!::mkdtemp(pattern.data())) {
        qCWarning(lcPlatform) << "no work folder in" << base << std::strerror(errno);
        return {};
    }
    const QByteArray lockPath = pattern + '/' + lockName;
    const int fd = ::open(lockPath.constData(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0 || ::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        qCWarning(lcPlatform) << "cannot lock the work folder" << QFile::decodeName(pattern) << std::strerror(errno);
        if (fd >= 0)
            ::close(fd);
        QDir(QFile::decodeName(pattern)).removeRecursively();
        return {};
    }
    QByteArray final = pattern;
    final.replace(QFile::encodeName(base).size() + 1, int(std::strlen("making-")), workPrefix);
    if (::rename(pattern.constData(), final.constData()) != 0) {
        qCWarning(lcPlatform) << "cannot name the work folder" << QFile::decodeName(final) << std::strerror(errno);
        ::close(fd);
        QDir(QFile::decodeName(pattern)).removeRecursively();
        return {};
    }
    lockFd = fd;
    return QFile::decodeName(final);
}

} // namespace

QString workFolder()
{
    Own &state = own();
    const std::lock_guard guard(state.lock);
    const QString base = paths::privateTemp();
    if (state.base != base || (!state.folder.isEmpty() && !QFileInfo(state.folder).isDir())) {
        state.drop();
        state.base = base;
        tidy();
        state.folder = makeOwn(state.lockFd);
    }
    return state.folder;
}

namespace {

void append(const QString &path, char letter)
{
    const QString folder = workFolder();
    if (folder.isEmpty())
        return;
    const QByteArray name = QFile::encodeName(path);
    struct stat made {};
    if (::lstat(name.constData(), &made) != 0)
        return;
    const QByteArray line = QByteArray(1, letter) + ' ' + QByteArray::number(qulonglong(made.st_dev)) + ' '
                            + QByteArray::number(qulonglong(made.st_ino)) + ' ' + QByteArray::number(modifiedOf(made)) + ' '
                            + name.toHex() + '\n';
    const QByteArray notes = QFile::encodeName(folder + u'/' + QLatin1String(notesName));
    const int fd = ::open(notes.constData(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    // One write of one short line: whole, whatever else appends.
    if (fd < 0 || ::write(fd, line.constData(), size_t(line.size())) != line.size())
        qCWarning(lcPlatform) << "cannot note" << path << "for tidying:" << std::strerror(errno);
    if (fd >= 0)
        ::close(fd);
}

} // namespace

void note(const QString &path, Kind kind)
{
    append(path, kindLetter(kind));
}

void settle(const QString &path)
{
    append(path, settledLetter);
}

int tidy()
{
    const QString base = paths::privateTemp();
    if (base.isEmpty())
        return 0;
    int removed = 0;
    const QStringList folders = QDir(base).entryList({QLatin1String(workPrefix) + u'*'}, QDir::Dirs | QDir::NoSymLinks | QDir::Hidden);
    for (const QString &name : folders) {
        const QString folder = base + u'/' + name;
        const int fd = ::open(QFile::encodeName(folder + u'/' + QLatin1String(lockName)).constData(),
                              O_RDWR | O_CLOEXEC | O_NOFOLLOW);
        if (fd < 0)
            continue;
        // Held: its process lives (this process's own folder included, whose lock is held on another
        // descriptor).
        if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
            ::close(fd);
            continue;
        }
        Own::removeNoted(folder);
        if (QDir(folder).removeRecursively())
            ++removed;
        else
            qCWarning(lcPlatform) << "could not remove the work folder" << folder << "of an ended process";
        ::close(fd);
    }
    return removed;
}

} // namespace platform::leftovers
