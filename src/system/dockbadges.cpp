#include "system/dockbadges.h"

#include "platform/launcherentries.h"
#include "platform/registry.h"
#include "platform/workspace.h"
#include "ring/filepaths.h"
#include "ring/ringapp.h"

#include <QTextBoundaryFinder>

namespace DockBadges {

namespace {

bool isBlank(QChar c)
{
    // Spaces of every kind (no-break, em, thin …) and tabs; a line break is content and keeps the text from
    // being a number.
    return c == u'\t' || c.category() == QChar::Separator_Space;
}

// Whether the text is an optional sign followed by one or more ASCII digits.
bool isWholeNumber(QStringView text)
{
    qsizetype i = 0;
    if (!text.isEmpty() && (text[0] == u'+' || text[0] == u'-'))
        i = 1;
    if (i == text.size())
        return false;
    for (; i < text.size(); ++i)
        if (text[i] < u'0' || text[i] > u'9')
            return false;
    return true;
}

// Characters as the reader sees them (grapheme clusters): an emoji with its modifiers is one.
qsizetype characterCount(QStringView text)
{
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text.toString());
    qsizetype count = 0;
    while (finder.toNextBoundary() != -1)
        ++count;
    return count;
}

} // namespace

Map read()
{
    return read([](const QString &desktopId) -> std::optional<QString> {
        auto *workspace = platform::serviceIfInstalled<platform::Workspace>();
        return workspace ? workspace->pathForApplication(desktopId) : std::nullopt;
    });
}

Map read(const EntryLookup &lookup)
{
    Map map;
    const auto *entries = platform::serviceIfInstalled<platform::LauncherEntries>();
    if (!entries)
        return map;
    const QHash<QString, platform::LauncherEntries::Badge> badges = entries->badges();
    for (auto it = badges.cbegin(); it != badges.cend(); ++it) {
        if (!it->countVisible)
            continue;
        if (const std::optional<QString> path = lookup(it.key()))
            map.insert(FilePaths::standardizedPath(*path), QString::number(it->count));
    }
    return map;
}

std::optional<QString> badge(const RingApp &entry, const Map &badges)
{
    if (!entry.isApp() || !entry.url || !entry.url->isLocalFile())
        return std::nullopt;
    const auto it = badges.constFind(FilePaths::standardizedPath(*entry.url));
    return it == badges.cend() ? std::nullopt : std::optional(*it);
}

QString display(const QString &badge)
{
    qsizetype begin = 0, end = badge.size();
    while (begin < end && isBlank(badge[begin]))
        ++begin;
    while (end > begin && isBlank(badge[end - 1]))
        --end;
    const QStringView text = QStringView(badge).mid(begin, end - begin);
    if (text.isEmpty())
        return {};
    if (isWholeNumber(text)) {
        const bool negative = text[0] == u'-';
        QStringView digits = text[0] == u'+' || negative ? text.mid(1) : text;
        while (digits.size() > 1 && digits[0] == u'0')
            digits = digits.mid(1);
        // Compared as digit strings, so a count too long for any integer type still reads as "99+".
        if (!negative && digits.size() > 2)
            return QStringLiteral("99+");
        if (negative && digits != u"0")
            return u'-' + digits.toString();
        return digits.toString();
    }
    if (characterCount(text) < 4)
        return text.toString();
    return QStringLiteral("•");
}

} // namespace DockBadges
