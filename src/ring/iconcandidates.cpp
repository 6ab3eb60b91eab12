/*
 * Searches a page's text for icon links and turns them into a list of absolute URLs to fetch, best
 * guess first. declaredIcons() filters the link tags and gives each a size, declared or assumed;
 * candidatesToTry() then adds the conventional path, sorts by that size and removes repeats. No
 * network access happens here, and sizes are only claims until an image is decoded.
 */
#include "ring/iconcandidates.h"

#include <QRegularExpression>
#include <QSet>

#include <algorithm>
#include <optional>

namespace RingItems {

namespace {

// The first value of an attribute in a tag. The opening and closing quotes may differ, and a value never
// holds either quote: the tags are searched, not parsed.
std::optional<QString> attribute(const QString &tag, const QRegularExpression &pattern)
{
    const QRegularExpressionMatch match = pattern.match(tag);
    if (!match.hasMatch())
        return std::nullopt;
    return match.captured(1);
}

QRegularExpression attributePattern(const char *lead)
{
    // Every lead ends in the equals sign, so the quote must follow it directly; an unquoted value
    // such as rel=icon does not match. Group 1 is the text between the quotes, which may be empty.
    return QRegularExpression(QString::fromLatin1(lead) + QLatin1String(R"(["']([^"']*)["'])"),
                              QRegularExpression::CaseInsensitiveOption);
}

// The largest number of a sizes value ("16x16 32x32", "x16", "any"), or none when no piece reads as one.
std::optional<qint64> largestDeclaredSize(const QString &sizes)
{
    std::optional<qint64> largest;
    const QStringList pieces = sizes.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    for (const QString &piece : pieces) {
        // Only the first number of a piece counts: "180x120" reads as 180. Skipping empty parts
        // lets "x16" read as 16, while a lone "x" leaves no parts at all.
        const QStringList parts = piece.toLower().split(QLatin1Char('x'), Qt::SkipEmptyParts);
        if (parts.isEmpty())
            continue;
        bool ok = false;
        // Text that is not a number, such as "any", and numbers too large for 64 bits clear ok, so
        // the piece is ignored.
        const qint64 number = parts.first().toLongLong(&ok, 10);
        if (ok && (!largest || number > *largest))
            largest = number;
    }
    return largest;
}

} // namespace

QList<IconCandidate> declaredIcons(const QString &page, const QUrl &base)
{
    // The patterns are static so that they are built once, on the first call, and reused for later
    // pages.
    static const QRegularExpression linkTag(QStringLiteral(R"(<link\b[^>]*>)"),
                                            QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression rel = attributePattern(R"(\brel\s*=\s*)");
    static const QRegularExpression href = attributePattern(R"(\bhref\s*=\s*)");
    static const QRegularExpression sizes = attributePattern(R"(\bsizes\s*=\s*)");

    QList<IconCandidate> candidates;
    QRegularExpressionMatchIterator tags = linkTag.globalMatch(page);
    while (tags.hasNext()) {
        const QString tag = tags.next().captured(0);

        const std::optional<QString> relValue = attribute(tag, rel);
        if (!relValue)
            continue;
        const QString relation = relValue->toLower();
        // A substring test accepts "icon", "shortcut icon" and "apple-touch-icon" alike, so
        // "mask-icon" has to be excluded by name.
        if (!relation.contains(QLatin1String("icon")) || relation.contains(QLatin1String("mask")))
            continue;

        const std::optional<QString> hrefValue = attribute(tag, href);
        if (!hrefValue)
            continue;
        if (hrefValue->toLower().endsWith(QLatin1String(".svg")) || hrefValue->startsWith(QLatin1String("data:")))
            continue;

        const QUrl reference(*hrefValue, QUrl::TolerantMode);
        if (!reference.isValid())
            continue;
        const QUrl absolute = base.resolved(reference);
        if (!absolute.isValid() || absolute.isRelative())
            continue;

        std::optional<qint64> size;
        if (const std::optional<QString> sizesValue = attribute(tag, sizes))
            size = largestDeclaredSize(*sizesValue);
        // Reached both without a sizes attribute and when it holds no number, so sizes="any" on a
        // plain icon link counts as 32.
        if (!size)
            size = relation.contains(QLatin1String("apple-touch-icon")) ? touchIconSize : plainIconSize;

        candidates.append({absolute, *size});
    }
    return candidates;
}

QList<IconCandidate> candidatesToTry(const QList<IconCandidate> &declared, const QUrl &site)
{
    QList<IconCandidate> all = declared;
    const QUrl fallback = site.resolved(QUrl(QStringLiteral("/apple-touch-icon.png")));
    if (fallback.isValid() && !fallback.isRelative())
        all.append({fallback, touchIconSize});

    // Declared sizes of 32, 192 and 180 come out as 192, 180, 32. The fallback was appended last
    // and the sort is stable, so a declared icon of 180 is still tried before it.
    std::stable_sort(all.begin(), all.end(),
                     [](const IconCandidate &a, const IconCandidate &b) { return a.size > b.size; });

    QList<IconCandidate> order;
    QSet<QUrl> seen;
    // Repeats are removed after sorting, so a URL declared twice keeps its largest size.
    // IconFetcher::run() cuts the list to its maximum afterwards, and a repeat would use up one of
    // those places.
    for (const IconCandidate &candidate : std::as_const(all)) {
        if (seen.contains(candidate.url))
            continue;
        seen.insert(candidate.url);
        order.append(candidate);
    }
    return order;
}

} // namespace RingItems
