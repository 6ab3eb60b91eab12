/*
 * Gives paths one absolute spelling, picks names to show, recognises and strips the app suffix,
 * and orders names. The URL form of standardizedPath() passes its local path to the string form.
 * Nothing is stored here, but relative paths depend on the process's current directory.
 */
#include "ring/filepaths.h"

#include "platform/registry.h"
#include "platform/workspace.h"

#include <QDir>
#include <QFileInfo>

namespace FilePaths {

QString standardizedPath(const QUrl &url)
{
    if (!url.isLocalFile())
        return {};
    return standardizedPath(url.toLocalFile());
}

QString standardizedPath(const QString &path)
{
    if (path.isEmpty())
        return {};
    // With /home/u as the current directory, "docs/../a.txt" becomes "/home/u/a.txt". Only the
    // text is worked on, so symbolic links stay unresolved.
    return QDir::cleanPath(QDir::isAbsolutePath(path) ? path : QDir::current().absoluteFilePath(path));
}

QString displayName(const QString &path)
{
    if (auto *workspace = platform::serviceIfInstalled<platform::Workspace>())
        return workspace->displayName(path);
    // Cleaning drops a trailing slash, which would leave fileName() empty: "/tmp/photos/" gives
    // "photos". The root "/" still has no file name and comes back as it is.
    const QString name = QFileInfo(QDir::cleanPath(path)).fileName();
    return name.isEmpty() ? path : name;
}

QString withoutAppSuffix(QString name)
{
    return name.remove(QLatin1String(appSuffix));
}

bool isAppPath(const QString &path)
{
    return path.endsWith(QLatin1String(appSuffix), Qt::CaseSensitive);
}

// The order a person expects of names: letters without regard to case, runs of digits by their value
// ("A 9" before "A 10").
int naturalCompare(const QString &a, const QString &b)
{
    qsizetype i = 0;
    qsizetype j = 0;
    while (i < a.size() && j < b.size()) {
        if (a[i].isDigit() && b[j].isDigit()) {
            qsizetype endA = i;
            qsizetype endB = j;
            while (endA < a.size() && a[endA].isDigit())
                ++endA;
            while (endB < b.size() && b[endB].isDigit())
                ++endB;
            QStringView numberA = QStringView(a).mid(i, endA - i);
            QStringView numberB = QStringView(b).mid(j, endB - j);
            // The last digit is kept even when it is zero, so "000" becomes "0", and "007" equals
            // "7".
            while (numberA.size() > 1 && numberA.front() == QLatin1Char('0'))
                numberA = numberA.mid(1);
            while (numberB.size() > 1 && numberB.front() == QLatin1Char('0'))
                numberB = numberB.mid(1);
            // Without leading zeros the longer run is the larger number, so nothing is converted
            // and long runs cannot overflow: "9" has fewer digits than "10" and sorts first.
            if (numberA.size() != numberB.size())
                return numberA.size() < numberB.size() ? -1 : 1;
            if (const int order = numberA.compare(numberB))
                return order;
            i = endA;
            j = endB;
            continue;
        }
        const int order = QString::compare(a.mid(i, 1), b.mid(j, 1), Qt::CaseInsensitive);
        if (order != 0)
            return order;
        ++i;
        ++j;
    }
    // At least one string is used up here, and the one with text left sorts later: "A" against
    // "AB" gives 0 - 1 = -1.
    return (i < a.size()) - (j < b.size());
}

} // namespace FilePaths
