#include "convert/office.h"

#include "convert/logging.h"
#include "platform/officesuite.h"
#include "platform/registry.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

#include <algorithm>
#include <array>

namespace Office {

namespace {

struct AppRow {
    App app;
    const char *raw;
    platform::OfficeSuite::Module module;
};

constexpr std::array<AppRow, 3> appRows{{
    {App::pages, "com.apple.iWork.Pages", platform::OfficeSuite::Module::writer},
    {App::keynote, "com.apple.iWork.Keynote", platform::OfficeSuite::Module::impress},
    {App::numbers, "com.apple.iWork.Numbers", platform::OfficeSuite::Module::calc},
}};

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

const AppRow &row(App app)
{
    return *std::find_if(appRows.begin(), appRows.end(), [app](const AppRow &r) { return r.app == app; });
}

} // namespace

QList<App> allCases()
{
    QList<App> apps;
    for (const AppRow &r : appRows)
        apps.append(r.app);
    return apps;
}

QString toRaw(App app)
{
    return QLatin1String(row(app).raw);
}

std::optional<App> fromRaw(const QString &raw)
{
    for (const AppRow &r : appRows) {
        if (raw == QLatin1String(r.raw))
            return r.app;
    }
    return std::nullopt;
}

bool installed(App app)
{
    platform::OfficeSuite *suite = platform::serviceIfInstalled<platform::OfficeSuite>();
    return suite && suite->installed(row(app).module);
}

const QSet<QString> &pages()
{
    static const QSet<QString> set{QStringLiteral("pages")};
    return set;
}

const QSet<QString> &word()
{
    static const QSet<QString> set{QStringLiteral("docx"), QStringLiteral("doc"), QStringLiteral("rtf")};
    return set;
}

const QSet<QString> &slides()
{
    static const QSet<QString> set{QStringLiteral("key"), QStringLiteral("pptx"), QStringLiteral("ppt")};
    return set;
}

const QSet<QString> &sheets()
{
    static const QSet<QString> set{QStringLiteral("numbers"), QStringLiteral("xlsx"), QStringLiteral("xls")};
    return set;
}

const QSet<QString> &tables()
{
    static const QSet<QString> set{QStringLiteral("csv"), QStringLiteral("tsv")};
    return set;
}

QString ext(const QString &path)
{
    return QFileInfo(path).suffix().toLower();
}

std::optional<App> app(const QString &path)
{
    const QString e = ext(path);
    if (pages().contains(e) || word().contains(e))
        return App::pages;
    if (slides().contains(e))
        return App::keynote;
    if (sheets().contains(e) || tables().contains(e))
        return App::numbers;
    return std::nullopt;
}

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
