/*
 * Offers the apps a test listed for a path and records each opening as one line instead of
 * starting anything. Refused openings are recorded too, since `starts` only sets the answer.
 */
#pragma once

#include "platform/openwith.h"

#include <QHash>
#include <QStringList>

namespace platform {

class FakeOpenWith final : public OpenWith {
public:
    QHash<QString, QList<App>> apps; // by file path
    QStringList opened;              // "<entry> <file> <file>…"
    bool starts = true;

    QList<App> appsFor(const QString &filePath) override { return apps.value(filePath); }
    bool open(const QList<QUrl> &files, const QString &entryPath) override
    {
        QString line = entryPath;
        for (const QUrl &file : files)
            line += QLatin1Char(' ') + file.toLocalFile();
        opened << line;
        return starts;
    }
};

} // namespace platform
