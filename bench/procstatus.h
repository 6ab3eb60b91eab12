#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>

// The resident memory of another process, from /proc/<pid>/status, in MB; -1 when it cannot be read.
inline double residentMB(qint64 pid)
{
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').first().toDouble() / 1024.0;
    return -1;
}
