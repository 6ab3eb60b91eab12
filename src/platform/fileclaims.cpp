#include "platform/fileclaims.h"

#include "platform/logging.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QList>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <map>
#include <mutex>

#include <dirent.h>
#include <fcntl.h>
#include <stdlib.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform::fileclaims {

namespace {

struct Identity {
    dev_t device = 0;
    ino_t inode = 0;
    friend auto operator<=>(const Identity &, const Identity &) = default;
};

struct Record {
    Made made = Made::pending;
    qint64 size = 0;
    qint64 modified = 0; // nanoseconds
    QByteArray name;     // where it was made or moved to
    QString beside;      // pending: the destination it is written for
};

// What this process made, by identity: a name is given up only while what stands there is one of these, as
// it was left.
struct Registry {
    std::mutex lock;
    std::map<Identity, Record> entries;
};

Registry &registry()
{
    static Registry state;
    return state;
}

qint64 modifiedOf(const struct stat &info)
{
    return qint64(info.st_mtim.tv_sec) * 1'000'000'000 + info.st_mtim.tv_nsec;
}

Identity identityOf(const struct stat &info)
{
    return {info.st_dev, info.st_ino};
}

// Records the entry at `name` as made by this process; the registry is locked by the caller.
void record(Registry &r, const QByteArray &name, Made made, const QString &beside = {})
{
    struct stat now {};
    if (::lstat(name.constData(), &now) != 0) {
        qCWarning(lcPlatform) << "cannot look at" << QFile::decodeName(name) << "just made:" << std::strerror(errno);
        return;
    }
    r.entries[identityOf(now)] = Record{made, qint64(now.st_size), modifiedOf(now), name, beside};
}

// UTF-8 bytes of the code point starting at `at` in `text`, and how many UTF-16 units it takes.
std::pair<qsizetype, qsizetype> codePointAt(QStringView text, qsizetype at)
{
    const char16_t unit = text[at].unicode();
    if (QChar::isHighSurrogate(unit) && at + 1 < text.size() && QChar::isLowSurrogate(text[at + 1].unicode()))
        return {4, 2};
    return {unit < 0x80 ? 1 : unit < 0x800 ? 2 : 3, 1};
}

} // namespace

qsizetype nameLimit(const QString &folder)
{
    const long limit = ::pathconf(QFile::encodeName(folder.isEmpty() ? QStringLiteral(".") : folder).constData(), _PC_NAME_MAX);
    return limit > 0 ? qsizetype(limit) : 255;
}

QString fitName(const QString &name, const QString &tail, qsizetype limit)
{
    const qsizetype room = limit - tail.toUtf8().size();
    if (name.toUtf8().size() <= room)
        return name;
    if (room <= 0)
        return {};
    qsizetype used = 0, end = 0;
    while (end < name.size()) {
        const auto [bytes, units] = codePointAt(name, end);
        if (used + bytes > room)
            break;
        used += bytes;
        end += units;
    }
    // A cut that leaves the name ending in spaces would run them into what follows.
    while (end > 0 && name[end - 1].isSpace())
        --end;
    return name.left(end);
}

std::optional<QString> createUnique(const QString &head, const QString &tail)
{
    const qsizetype slash = head.lastIndexOf(QLatin1Char('/'));
    const QString folder = slash < 0 ? QStringLiteral(".") : slash == 0 ? QStringLiteral("/") : head.left(slash);
    const QString start = fitName(head.mid(slash + 1), QStringLiteral("XXXXXX") + tail, nameLimit(folder));
    const QByteArray encodedTail = QFile::encodeName(tail);
    QByteArray pattern = QFile::encodeName(head.left(slash + 1) + start) + "XXXXXX" + encodedTail;
    const int fd = ::mkostemps(pattern.data(), int(encodedTail.size()), O_CLOEXEC);
    if (fd < 0) {
        qCWarning(lcPlatform) << "cannot create a file beginning" << head << strerror(errno);
        return std::nullopt;
    }
    ::close(fd);
    Registry &r = registry();
    const std::lock_guard guard(r.lock);
    record(r, pattern, Made::pending);
    return QFile::decodeName(pattern);
}

std::optional<QString> createBeside(const QString &destination, qsizetype reserve)
{
    const QFileInfo info(destination);
    const QString folder = info.path();
    const QString extension = info.suffix().isEmpty() ? QString() : QLatin1Char('.') + info.suffix();
    const QString tail = QStringLiteral(".sb-XXXXXX") + extension;
    const QString name = fitName(info.fileName(), tail, nameLimit(folder) - reserve);
    if (name.isEmpty()) {
        qCWarning(lcPlatform) << "no name beside" << destination << "is short enough to write it";
        return std::nullopt;
    }
    QByteArray pattern = QFile::encodeName(folder + QLatin1Char('/') + name + tail);
    const int fd = ::mkostemps(pattern.data(), int(QFile::encodeName(extension).size()), O_CLOEXEC);
    if (fd < 0) {
        qCWarning(lcPlatform) << "cannot create a file to write" << destination << strerror(errno);
        return std::nullopt;
    }
    ::close(fd);
    Registry &r = registry();
    const std::lock_guard guard(r.lock);
    record(r, pattern, Made::pending, destination);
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
    const bool reserved = ::lstat(target.constData(), &existing) == 0;
    if (reserved) {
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
    Registry &r = registry();
    const std::lock_guard guard(r.lock);
    if (reserved)
        r.entries.erase(identityOf(existing)); // replaced: gone from the file system
    record(r, target, Made::output);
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
    if (made >= 0) {
        Registry &r = registry();
        const std::lock_guard guard(r.lock);
        record(r, name, folder ? Made::claimedFolder : Made::claimedFile);
        return Claim::claimed;
    }
    if (errno == EEXIST)
        return Claim::taken;
    qCWarning(lcPlatform) << "cannot create" << path << ":" << std::strerror(errno);
    return Claim::failed;
}

void own(const QString &path, Made made)
{
    Registry &r = registry();
    const std::lock_guard guard(r.lock);
    record(r, QFile::encodeName(path), made);
}

namespace {

std::optional<QString> giveUp(Registry &r, const QByteArray &name);

// Gives up every entry in the folder open at `fd` (named `name`); how many stay.
int emptyFolder(Registry &r, const QByteArray &name, int fd)
{
    DIR *folder = ::fdopendir(fd);
    if (!folder) {
        ::close(fd);
        return 1;
    }
    QList<QByteArray> names;
    while (const dirent *entry = ::readdir(folder)) {
        const QByteArray child(entry->d_name);
        if (child != "." && child != "..")
            names << child;
    }
    ::closedir(folder);
    int kept = 0;
    for (const QByteArray &child : std::as_const(names))
        if (giveUp(r, name + '/' + child))
            ++kept;
    return kept;
}

// Removes the entry at `name` when it is this process's own as it was left (the registry locked by the
// caller); none when it went or nothing was there, else why it stays.
std::optional<QString> giveUp(Registry &r, const QByteArray &name)
{
    struct stat now {};
    if (::lstat(name.constData(), &now) != 0)
        return errno == ENOENT ? std::nullopt : std::optional(QString::fromLocal8Bit(std::strerror(errno)));
    const auto found = r.entries.find(identityOf(now));
    // An inode number is given again to what is made after a removal: the kind of entry decides first.
    const bool folder = found != r.entries.end() && found->second.made == Made::claimedFolder;
    if (S_ISLNK(now.st_mode))
        return QStringLiteral("a link stands there");
    if (S_ISDIR(now.st_mode) != folder || (!S_ISDIR(now.st_mode) && !S_ISREG(now.st_mode)))
        return S_ISDIR(now.st_mode) ? QStringLiteral("a folder stands there") : QStringLiteral("something else stands there");
    if (found == r.entries.end())
        return QStringLiteral("a file not made here stands there");
    const Record &made = found->second;
    switch (made.made) {
    case Made::claimedFile:
        if (now.st_size != 0)
            return QStringLiteral("it holds data");
        if (modifiedOf(now) != made.modified)
            return QStringLiteral("it was written to since it was claimed");
        break;
    case Made::pending:
        // A pending file is given up by its own name; under another name this inode is a stale record's
        // number given again to a file made since.
        if (made.name != name)
            return QStringLiteral("a file not made here stands there");
        break;
    case Made::output:
        if (qint64(now.st_size) != made.size || modifiedOf(now) != made.modified)
            return QStringLiteral("it changed since it was written");
        break;
    case Made::claimedFolder: {
        const int fd = ::open(name.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (fd < 0)
            return QString::fromLocal8Bit(std::strerror(errno));
        const int kept = emptyFolder(r, name, fd);
        if (::rmdir(name.constData()) != 0)
            return kept > 0 ? QStringLiteral("it holds %1 entries not made here, or changed since").arg(kept)
                            : QString::fromLocal8Bit(std::strerror(errno));
        r.entries.erase(identityOf(now));
        return std::nullopt;
    }
    }
    if (::unlink(name.constData()) != 0)
        return QString::fromLocal8Bit(std::strerror(errno));
    r.entries.erase(found);
    return std::nullopt;
}

} // namespace

bool release(const QString &path)
{
    Registry &r = registry();
    const std::lock_guard guard(r.lock);
    const std::optional<QString> kept = giveUp(r, QFile::encodeName(path));
    if (kept)
        qCWarning(lcPlatform).noquote() << "the output" << path << "was not written; what stands at its name stays:" << *kept;
    return !kept;
}

void releaseBeside(const QString &destination)
{
    Registry &r = registry();
    const std::lock_guard guard(r.lock);
    QList<QByteArray> names;
    for (const auto &[identity, made] : r.entries)
        if (made.made == Made::pending && made.beside == destination)
            names << made.name;
    for (const QByteArray &name : std::as_const(names))
        if (const std::optional<QString> kept = giveUp(r, name))
            qCWarning(lcPlatform).noquote() << "the file" << QFile::decodeName(name) << "stays:" << *kept;
}

} // namespace platform::fileclaims
