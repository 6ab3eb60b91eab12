#include "platform/procinfo.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace platform::procinfo {

namespace {

// One read of a small /proc file with plain system calls: this runs for every running app on every opening
// of the ring.
QByteArray readSmall(const QString &path, qint64 limit = 4096)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return {};
    QByteArray buffer(limit, Qt::Uninitialized);
    qsizetype filled = 0;
    while (filled < buffer.size()) {
        const ssize_t got = ::read(fd, buffer.data() + filled, size_t(buffer.size() - filled));
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            break;
        filled += got;
    }
    ::close(fd);
    buffer.truncate(filled);
    return buffer;
}

// Seconds since the epoch at boot; read once, it does not change while the system runs.
std::optional<qint64> bootTime()
{
    static const std::optional<qint64> boot = []() -> std::optional<qint64> {
        const QByteArray stat = readSmall(QStringLiteral("/proc/stat"), 1 << 20);
        for (const QByteArray &line : stat.split('\n'))
            if (line.startsWith("btime "))
                return line.mid(6).trimmed().toLongLong();
        return std::nullopt;
    }();
    return boot;
}

} // namespace

std::optional<quint64> startTicks(const QByteArray &statLine)
{
    const qsizetype close = statLine.lastIndexOf(')');
    if (close < 0)
        return std::nullopt;
    // After ") " come the fields from the third (state) on; the start time is field 22.
    const QList<QByteArray> fields = statLine.mid(close + 2).split(' ');
    constexpr int startField = 22 - 3;
    if (fields.size() <= startField)
        return std::nullopt;
    bool ok = false;
    const quint64 ticks = fields[startField].toULongLong(&ok);
    return ok ? std::optional<quint64>(ticks) : std::nullopt;
}

std::optional<QDateTime> startTime(qint32 pid)
{
    if (pid <= 0)
        return std::nullopt;
    const std::optional<quint64> ticks = startTicks(readSmall(QStringLiteral("/proc/%1/stat").arg(pid)));
    const std::optional<qint64> boot = bootTime();
    if (!ticks || !boot)
        return std::nullopt;
    static const long perSecond = sysconf(_SC_CLK_TCK);
    const qint64 ms = *boot * 1000 + qint64(*ticks) * 1000 / (perSecond > 0 ? perSecond : 100);
    return QDateTime::fromMSecsSinceEpoch(ms, Qt::UTC);
}

std::optional<QString> executable(qint32 pid)
{
    char target[4096];
    const QByteArray link = QStringLiteral("/proc/%1/exe").arg(pid).toLatin1();
    const ssize_t length = ::readlink(link.constData(), target, sizeof target);
    if (length <= 0 || size_t(length) >= sizeof target)
        return std::nullopt;
    return QFile::decodeName(QByteArray(target, length));
}

std::optional<QString> commandName(qint32 pid)
{
    const QByteArray cmdline = readSmall(QStringLiteral("/proc/%1/cmdline").arg(pid));
    const QByteArray first = cmdline.left(cmdline.indexOf('\0'));
    if (first.isEmpty())
        return std::nullopt;
    return QString::fromLocal8Bit(first);
}

bool kill(qint32 pid, const std::optional<QDateTime> &started)
{
    // 0 and negative identifiers name process groups, 1 is init: never ours to end.
    if (pid <= 1)
        return false;
    // A process file descriptor pins the process: once it is open, a reused identifier cannot redirect the
    // signal, so the start time checked below is the start time of the process that receives it.
    int fd = -1;
#ifdef SYS_pidfd_open
    fd = int(::syscall(SYS_pidfd_open, pid, 0));
    if (fd < 0 && errno != ENOSYS)
        return false; // no such process
#endif
    const auto closeFd = [&] {
        if (fd >= 0)
            ::close(fd);
    };
    if (started) {
        const std::optional<QDateTime> now = startTime(pid);
        if (!now || *now != *started) {
            closeFd();
            return false;
        }
    }
    bool sent = false;
#ifdef SYS_pidfd_send_signal
    if (fd >= 0)
        sent = ::syscall(SYS_pidfd_send_signal, fd, SIGKILL, nullptr, 0) == 0;
    else
#endif
        sent = ::kill(pid, SIGKILL) == 0;
    closeFd();
    return sent;
}

} // namespace platform::procinfo
