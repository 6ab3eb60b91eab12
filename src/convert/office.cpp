#include "convert/office.h"

#include "convert/logging.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

#include <algorithm>

namespace Office {

namespace {

// Compares names as a file manager orders them: runs of digits by their value, the text between them by the
// user's language without regard to case, and the names as they stand when that leaves them equal.
int naturalCompare(const QString &a, const QString &b)
{
    qsizetype i = 0, j = 0;
    while (i < a.size() && j < b.size()) {
        if (a[i].isDigit() && b[j].isDigit()) {
            qsizetype iEnd = i, jEnd = j;
            while (iEnd < a.size() && a[iEnd].isDigit())
                ++iEnd;
            while (jEnd < b.size() && b[jEnd].isDigit())
                ++jEnd;
            // Leading zeros do not count; the longer run of digits is the larger number.
            QStringView x = QStringView(a).mid(i, iEnd - i), y = QStringView(b).mid(j, jEnd - j);
            while (x.size() > 1 && x.front() == u'0')
                x = x.mid(1);
            while (y.size() > 1 && y.front() == u'0')
                y = y.mid(1);
            if (x.size() != y.size())
                return x.size() < y.size() ? -1 : 1;
            if (const int c = x.compare(y))
                return c;
            i = iEnd;
            j = jEnd;
            continue;
        }
        qsizetype iEnd = i, jEnd = j;
        while (iEnd < a.size() && !a[iEnd].isDigit())
            ++iEnd;
        while (jEnd < b.size() && !b[jEnd].isDigit())
            ++jEnd;
        if (const int c = QString::localeAwareCompare(QStringView(a).mid(i, iEnd - i).toString().toCaseFolded(),
                                                      QStringView(b).mid(j, jEnd - j).toString().toCaseFolded()))
            return c;
        i = iEnd;
        j = jEnd;
    }
    if (i < a.size() || j < b.size())
        return i < a.size() ? 1 : -1;
    return a.compare(b);
}

} // namespace

QStringList made(const QString &output)
{
    const QFileInfo info(output);
    if (!info.exists())
        return {};
    if (!info.isDir())
        return {output};
    QDir folder(output);
    QStringList names = folder.entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot);
    // The order in which a file manager lists names: numbers by their value, the rest by the user's language.
    std::sort(names.begin(), names.end(), [](const QString &a, const QString &b) { return naturalCompare(a, b) < 0; });
    QStringList paths;
    for (const QString &name : names)
        paths.append(folder.filePath(name));
    return paths;
}

} // namespace Office
