#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>

#include <optional>

namespace platform::procinfo {

// When the process started, from the start time in /proc/<pid>/stat (clock ticks after boot) and the boot
// time in /proc/stat. None when the process does not exist (or cannot be read).
std::optional<QDateTime> startTime(qint32 pid);
// The start time field of a /proc/<pid>/stat line, in clock ticks after boot (parsed after the last ")", since
// the command name may hold spaces and parentheses).
std::optional<quint64> startTicks(const QByteArray &statLine);
// The program file of the process (/proc/<pid>/exe); none when it cannot be read (another user's process).
std::optional<QString> executable(qint32 pid);
// argv[0] of the process (/proc/<pid>/cmdline); none when it cannot be read.
std::optional<QString> commandName(qint32 pid);
// Sends SIGKILL to the process with this identifier that started at `started` (any start time when absent),
// never to a process that took over the identifier meanwhile, nor to the init process or a process group.
// False when nothing was sent.
bool kill(qint32 pid, const std::optional<QDateTime> &started);

} // namespace platform::procinfo
