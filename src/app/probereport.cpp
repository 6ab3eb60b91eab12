/*
 * Saves a report so that a file already at the path stays as it was until the commit replaces it.
 */
#include "app/probereport.h"

#include "app/logging.h"

#include <QSaveFile>

#include <cstdio>

namespace ProbeReport {

bool write(const QString &path, const QStringList &lines, bool finalLineFeed)
{
    QSaveFile file(path);
    QByteArray data = lines.join(QLatin1Char('\n')).toUtf8();
    if (finalLineFeed)
        data.append('\n');
    // The steps stop at the first failure; without a commit QSaveFile discards what was written.
    if (!file.open(QIODevice::WriteOnly) || file.write(data) != data.size() || !file.commit()) {
        qCWarning(lcApp) << "report not written:" << path << file.errorString();
        std::fprintf(stderr, "could not write %s: %s\n", qPrintable(path), qPrintable(file.errorString()));
        return false;
    }
    return true;
}

} // namespace ProbeReport
