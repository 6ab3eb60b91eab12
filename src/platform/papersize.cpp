/*
 * Turns paper names into page sizes through one fixed table and asks one source after another. A
 * source that is unset, unreadable or gives a name outside the table counts as no answer, so the
 * next one is tried, and the locale step at the end needs no name. Nothing is kept between calls:
 * environment and file are read again each time.
 */
#include "platform/papersize.h"

#include <QFile>
#include <QLocale>

#include <optional>

namespace platform {

namespace {

// The first word of a paper-size file that is not a comment: "a4", "letter".
QString paperName(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    while (!file.atEnd()) {
        const QString line = QString::fromUtf8(file.readLine()).trimmed();
        // Only the first usable line counts: "letter extra" gives "letter", and later lines are
        // not tried even if that name is unknown.
        if (!line.isEmpty() && !line.startsWith(u'#'))
            return line.section(u' ', 0, 0);
    }
    return {};
}

std::optional<QPageSize> named(const QString &name)
{
    static const struct {
        const char *name;
        QPageSize::PageSizeId id;
    } sizes[] = {
        {"a3", QPageSize::A3}, {"a4", QPageSize::A4}, {"a5", QPageSize::A5}, {"b5", QPageSize::B5},
        {"letter", QPageSize::Letter}, {"legal", QPageSize::Legal}, {"executive", QPageSize::Executive},
        {"tabloid", QPageSize::Tabloid}, {"ledger", QPageSize::Ledger},
    };
    // Table names are lower case, so " A4 " becomes "a4" and matches; an empty name matches
    // nothing.
    const QString lower = name.trimmed().toLower();
    for (const auto &size : sizes) {
        if (lower == QLatin1String(size.name))
            return QPageSize(size.id);
    }
    return std::nullopt;
}

} // namespace

QPageSize defaultPaper()
{
    const QString fromEnvironment = qEnvironmentVariable("PAPERSIZE");
    if (const std::optional<QPageSize> size = named(fromEnvironment))
        return *size;
    const QString file = qEnvironmentVariable("PAPERCONF", QStringLiteral("/etc/papersize"));
    if (const std::optional<QPageSize> size = named(paperName(file)))
        return *size;
    return QPageSize(QLocale::system().measurementSystem() == QLocale::ImperialUSSystem ? QPageSize::Letter
                                                                                        : QPageSize::A4);
}

} // namespace platform
