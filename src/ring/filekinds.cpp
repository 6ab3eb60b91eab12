/*
 * Sorts paths into kinds by comparing the lower-cased suffix with fixed sets, without opening the
 * file. In Office the suffix leads to an App, and one table ties that App to its stored identifier
 * and to the suite module whose presence can be asked. Media and Documents offer sets of their
 * own, which are independent of Office and may share suffixes with it.
 */
#include "ring/filekinds.h"

#include "platform/officesuite.h"
#include "platform/registry.h"

#include <QFileInfo>
#include <QMimeDatabase>

#include <algorithm>
#include <array>

namespace Office {

namespace {

struct AppRow {
    App app;
    const char *raw;
    platform::OfficeSuite::Module module;
};

// The single place that links the three values; allCases follows its order. An App added to the
// enum needs a row here, because row() dereferences the search result without testing for the end.
constexpr std::array<AppRow, 3> appRows{{
    {App::pages, "com.apple.iWork.Pages", platform::OfficeSuite::Module::writer},
    {App::keynote, "com.apple.iWork.Keynote", platform::OfficeSuite::Module::impress},
    {App::numbers, "com.apple.iWork.Numbers", platform::OfficeSuite::Module::calc},
}};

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

// The match is exact and case-sensitive, so "com.apple.iwork.pages" gives nothing.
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
    // The service is optional in a process, so a null pointer is an ordinary case and means not
    // installed.
    platform::OfficeSuite *suite = platform::serviceIfInstalled<platform::OfficeSuite>();
    return suite && suite->installed(row(app).module);
}

// Like the other sets here, built on first use and kept until the program ends, so callers may
// hold the reference. Lookups compare exact strings: pass a lower-case suffix without its dot.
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
    // Only the part after the last dot counts: "Report.final.DOCX" gives "docx".
    return QFileInfo(path).suffix().toLower();
}

// The five sets share no suffix, so the order of the tests does not affect the result.
// "Budget.XLSX" becomes "xlsx", is found in sheets() and gives App::numbers; "notes.txt" is in
// none of them and gives nothing.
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

} // namespace Office

namespace Media {

const QSet<QString> &foreignVideo()
{
    static const QSet<QString> set{"mkv", "webm", "avi", "wmv", "flv", "mpg", "mpeg", "ts", "m2ts", "3gp", "ogv"};
    return set;
}

const QSet<QString> &foreignAudio()
{
    static const QSet<QString> set{"ogg", "oga", "opus", "wma", "mka"};
    return set;
}

const QMimeType &flac()
{
    // The MIME database has no generic audio type to fall back on: without "audio/flac" (every
    // shared-mime-info since 2017 has it) the type the database gives the extension stands in.
    static const QMimeType type = [] {
        QMimeDatabase database;
        const QMimeType named = database.mimeTypeForName(QStringLiteral("audio/flac"));
        // MatchExtension goes by the name alone, so no "x.flac" has to exist. The choice is made
        // once, on the first call, and kept for the life of the process.
        return named.isValid() ? named
                               : database.mimeTypeForFile(QStringLiteral("x.flac"), QMimeDatabase::MatchExtension);
    }();
    return type;
}

} // namespace Media

namespace Documents {

namespace {

// Follows the same rule as Office::ext, so both namespaces see the same suffix for a path.
QString lowerExtension(const QString &path)
{
    return QFileInfo(path).suffix().toLower();
}

} // namespace

// "docx", "doc" and "rtf" are also in Office::word(), so such a file is a document here and has an
// App there too. EPUB and subtitle files are not in this set and have their own tests below.
const QSet<QString> &extensions()
{
    static const QSet<QString> set{
        QStringLiteral("docx"), QStringLiteral("doc"), QStringLiteral("rtf"), QStringLiteral("rtfd"),
        QStringLiteral("odt"), QStringLiteral("html"), QStringLiteral("htm"), QStringLiteral("txt"),
        QStringLiteral("md"), QStringLiteral("markdown"),
    };
    return set;
}

const QSet<QString> &subtitles()
{
    static const QSet<QString> set{QStringLiteral("srt"), QStringLiteral("vtt")};
    return set;
}

bool isDocument(const QString &path)
{
    return extensions().contains(lowerExtension(path));
}

bool isEPUB(const QString &path)
{
    return lowerExtension(path) == QLatin1String("epub");
}

bool isSubtitles(const QString &path)
{
    return subtitles().contains(lowerExtension(path));
}

} // namespace Documents
