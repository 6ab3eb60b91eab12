/*
 * Finds installed applications by name as the user types. candidates() prepares each name once,
 * folded and split into words and initials, so that rank only has to fold the query and compare.
 * Names and queries must pass through the same fold, or equal texts would not match. Scores run
 * from 0, the best, to 3; no score means no match.
 */
#include "ring/appsearch.h"

#include "platform/registry.h"
#include "platform/workspace.h"
#include "ring/filepaths.h"

#include <algorithm>

namespace AppSearch {

namespace {

// Spaces and tabs only: a line break in the query is kept and simply never matches.
QString trimSpacesAndTabs(const QString &text)
{
    qsizetype start = 0;
    qsizetype end = text.size();
    const auto blank = [](QChar c) { return c == QLatin1Char(' ') || c == QLatin1Char('\t'); };
    while (start < end && blank(text[start]))
        ++start;
    while (end > start && blank(text[end - 1]))
        --end;
    return text.mid(start, end - start);
}

// "LibreOffice Calc" becomes the folded text "libreoffice calc", the words "libreoffice" and
// "calc", and the initials "lc".
Candidate prepare(const QUrl &url, const QString &shownName)
{
    Candidate candidate{url, shownName, fold(shownName), {}, {}};
    // Words are the maximal runs of letters and numbers; the initials are their first characters.
    QString word;
    // Goes by code points, not QChars, so that a letter outside the basic plane is not split into
    // two surrogates.
    for (uint value : candidate.folded.toUcs4()) {
        const char32_t scalar = value;
        if (QChar::isLetterOrNumber(scalar)) {
            const QString character = QString::fromUcs4(&scalar, 1);
            if (word.isEmpty())
                candidate.initials += character;
            word += character;
        } else if (!word.isEmpty()) {
            candidate.words << word;
            word.clear();
        }
    }
    // The last word has no separator after it to trigger the append in the loop.
    if (!word.isEmpty())
        candidate.words << word;
    return candidate;
}

} // namespace

// Decomposing comes first because it splits "é" into "e" and a combining accent, which the loop
// can then drop: "Café" ends up as "cafe".
QString fold(const QString &text)
{
    const QString decomposed = text.normalized(QString::NormalizationForm_KD);
    QString stripped;
    stripped.reserve(decomposed.size());
    for (QChar c : decomposed)
        if (c.category() != QChar::Mark_NonSpacing)
            stripped += c;
    return stripped.toCaseFolded();
}

std::vector<QUrl> installed()
{
    std::vector<QUrl> urls;
    auto *workspace = platform::serviceIfInstalled<platform::Workspace>();
    if (!workspace)
        return urls;
    for (const platform::DesktopEntry &entry : workspace->installedApplications())
        urls.push_back(QUrl::fromLocalFile(entry.path));
    return urls;
}

QString name(const QUrl &app)
{
    return FilePaths::withoutAppSuffix(FilePaths::displayName(app.toLocalFile()));
}

// Tests run from the best match to the weakest, and the first hit decides. For "LibreOffice Calc",
// "libre" scores 0, "calc" 1, "lc" 2 and "office" 3. The query must already be folded and trimmed.
std::optional<int> score(const Candidate &candidate, const QString &foldedQuery)
{
    // Every text starts with the empty string, so without this check an empty query would match
    // all candidates with score 0.
    if (foldedQuery.isEmpty())
        return std::nullopt;
    if (candidate.folded.startsWith(foldedQuery))
        return 0;
    for (const QString &word : candidate.words)
        if (word.startsWith(foldedQuery))
            return 1;
    if (foldedQuery.toUcs4().size() >= 2 && candidate.initials.startsWith(foldedQuery))
        return 2;
    if (candidate.folded.contains(foldedQuery))
        return 3;
    return std::nullopt;
}

// Scores a single name with the same preparation as rank.
std::optional<int> score(const QString &name, const QString &query)
{
    return score(prepare({}, name), trimSpacesAndTabs(fold(query)));
}

std::vector<Candidate> candidates()
{
    std::vector<Candidate> list;
    auto *workspace = platform::serviceIfInstalled<platform::Workspace>();
    if (!workspace)
        return list;
    const std::vector<platform::DesktopEntry> entries = workspace->installedApplications();
    list.reserve(entries.size());
    for (const platform::DesktopEntry &entry : entries)
        list.push_back(prepare(QUrl::fromLocalFile(entry.path), FilePaths::withoutAppSuffix(entry.name)));
    return list;
}

// The pointers refer to elements of `list`, so they are valid only while the caller keeps that
// vector alive and unchanged.
std::vector<const Candidate *> rank(const std::vector<Candidate> &list, const QString &query)
{
    // Trimming after folding also catches a no-break space, which the compatibility decomposition
    // turns into a plain one.
    const QString folded = trimSpacesAndTabs(fold(query));
    std::vector<std::pair<int, const Candidate *>> scored;
    for (const Candidate &candidate : list)
        if (std::optional<int> s = score(candidate, folded))
            scored.emplace_back(*s, &candidate);
    // Compares scores only; being stable, the sort keeps candidates of equal score in the order of
    // `list`.
    std::stable_sort(scored.begin(), scored.end(), [](const auto &a, const auto &b) { return a.first < b.first; });
    std::vector<const Candidate *> ranked;
    ranked.reserve(scored.size());
    for (const auto &[s, candidate] : scored)
        ranked.push_back(candidate);
    return ranked;
}

} // namespace AppSearch
