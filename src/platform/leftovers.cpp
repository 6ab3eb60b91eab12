#include "platform/leftovers.h"

#include "platform/logging.h"
#include "platform/paths.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QList>
#include <QPair>
#include <QRegularExpression>
#include <QSet>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <mutex>

#include <dirent.h>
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

// Whether the entry described by `now` is the noted one as its process left it: a reservation not written to
// (an inode number the system gave again to a file made since would not have its time either), a file being
// written whatever it holds, an output as it was finished.
bool asLeft(const Noted &entry, const struct stat &now)
{
    if (now.st_dev != entry.device || now.st_ino != entry.inode)
        return false;
    switch (entry.kind) {
    case 'c': return S_ISREG(now.st_mode) && now.st_size == 0 && modifiedOf(now) == entry.modified;
    case 'p': return S_ISREG(now.st_mode);
    case settledLetter: return S_ISREG(now.st_mode) && modifiedOf(now) == entry.modified;
    default: return false;
    }
}

void removeEntry(const Noted &entry)
{
    struct stat now {};
    if (::lstat(entry.path.constData(), &now) != 0 || now.st_dev != entry.device || now.st_ino != entry.inode)
        return; // gone, or something else stands there now (the output that took the name, among others)
    if (!asLeft(entry, now)) {
        qCWarning(lcPlatform) << "the unfinished output" << QFile::decodeName(entry.path)
                              << "was written to since it was claimed; it stays";
        return;
    }
    if (::unlink(entry.path.constData()) != 0)
        qCWarning(lcPlatform) << "could not remove the leftover" << QFile::decodeName(entry.path) << std::strerror(errno);
}

using Made = QHash<QPair<dev_t, ino_t>, Noted>;

// A claimed folder goes with what its process left in it, only when nothing else is in it.
void removeFolder(const Noted &entry, const Made &made)
{
    struct stat now {};
    if (::lstat(entry.path.constData(), &now) != 0 || now.st_dev != entry.device || now.st_ino != entry.inode
        || !S_ISDIR(now.st_mode))
        return;
    const int fd = ::open(entry.path.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    DIR *folder = fd < 0 ? nullptr : ::fdopendir(fd);
    if (!folder) {
        if (fd >= 0)
            ::close(fd);
        qCWarning(lcPlatform) << "cannot look into the unfinished output" << QFile::decodeName(entry.path) << std::strerror(errno);
        return;
    }
    int kept = 0;
    while (const dirent *child = ::readdir(folder)) {
        const QByteArray name(child->d_name);
        if (name == "." || name == "..")
            continue;
        const QByteArray path = entry.path + '/' + name;
        struct stat inside {};
        const auto noted = ::lstat(path.constData(), &inside) == 0 ? made.constFind({inside.st_dev, inside.st_ino}) : made.cend();
        if (noted == made.cend() || !asLeft(*noted, inside) || ::unlink(path.constData()) != 0)
            ++kept;
    }
    ::closedir(folder);
    if (::rmdir(entry.path.constData()) != 0)
        qCWarning(lcPlatform) << "the unfinished output folder" << QFile::decodeName(entry.path) << "stays:" << kept
                              << "entries in it were not made by its process, or changed since";
}

void Own::removeNoted(const QString &work)
{
    QFile notes(work + u'/' + QLatin1String(notesName));
    if (!notes.open(QIODevice::ReadOnly))
        return;
    QList<Noted> entries;
    QSet<QByteArray> settled;
    Made made;
    while (!notes.atEnd()) {
        const QList<QByteArray> fields = notes.readLine().trimmed().split(' ');
        if (fields.size() != 5 || fields[0].size() != 1)
            continue;
        bool deviceOk = false, inodeOk = false, timeOk = false;
        Noted entry{fields[0][0], dev_t(fields[1].toULongLong(&deviceOk)), ino_t(fields[2].toULongLong(&inodeOk)),
                    fields[3].toLongLong(&timeOk), QByteArray::fromHex(fields[4])};
        if (!deviceOk || !inodeOk || !timeOk || entry.path.isEmpty())
            continue;
        made.insert({entry.device, entry.inode}, entry);
        if (entry.kind == settledLetter)
            settled.insert(entry.identity());
        else
            entries.append(entry);
    }
    // Files first, then the claimed folders, the deepest first, each finding what of its process was in it.
    QList<Noted> folders;
    for (const Noted &entry : std::as_const(entries)) {
        if (settled.contains(entry.identity()))
            continue;
        if (entry.kind == 'd')
            folders.append(entry);
        else
            removeEntry(entry);
    }
    std::sort(folders.begin(), folders.end(), [](const Noted &a, const Noted &b) { return a.path.size() > b.path.size(); });
    for (const Noted &entry : std::as_const(folders))
        removeFolder(entry, made);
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

// "work-<process id>-<six characters of mkdtemp>".
bool isWorkFolderName(const QString &name)
{
    static const QRegularExpression pattern(QStringLiteral("^work-[0-9]+-[A-Za-z0-9]{6}$"));
    return pattern.match(name).hasMatch();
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
        if (fd < 0) {
            // A live process's folder always holds its lock: one without it is what a process left that was
            // stopped as it removed its folder. Taken only when it is one of ours by its name, and empty.
            if (errno == ENOENT && isWorkFolderName(name)) {
                if (::rmdir(QFile::encodeName(folder).constData()) == 0)
                    ++removed;
                else
                    qCDebug(lcPlatform) << "a work folder without its lock is left as it is:" << folder << std::strerror(errno);
            }
            continue;
        }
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
