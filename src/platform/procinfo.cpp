#include "platform/procinfo.h"

#include <QFile>
#include <QFileInfo>

#include <unistd.h>

namespace platform::procinfo {

namespace {

QByteArray readSmall(const QString &path, qint64 limit = 4096)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Unbuffered))
        return {};
    return file.read(limit);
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
    const QString target = QFileInfo(QStringLiteral("/proc/%1/exe").arg(pid)).symLinkTarget();
    if (target.isEmpty())
        return std::nullopt;
    return target;
}

std::optional<QString> commandName(qint32 pid)
{
    const QByteArray cmdline = readSmall(QStringLiteral("/proc/%1/cmdline").arg(pid));
    const QByteArray first = cmdline.left(cmdline.indexOf('\0'));
    if (first.isEmpty())
        return std::nullopt;
    return QString::fromLocal8Bit(first);
}

} // namespace platform::procinfo
