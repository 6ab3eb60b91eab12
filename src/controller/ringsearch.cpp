/*
 * Scores the ring's entries and the installed apps in two passes, then merges them into one
 * ranking. The installed apps are sorted and cut to the limit before the merge, so at most that
 * many chips are offered however many match. Both sorts are stable, which is what keeps the input
 * order for ties. The dimmed slots are worked out last, as those the ranking does not contain.
 */
#include "controller/ringsearch.h"

#include "ring/filepaths.h"

#include <algorithm>

namespace RingSearch {

namespace {

struct Candidate {
    int score;
    bool onRing;
    qsizetype length;
    Found found;
};

// Only spaces and tabs at the ends are dropped, those inside stay: " a b\t" becomes "a b". A query
// of nothing but blanks becomes empty.
QString foldedQuery(const QString &query)
{
    QString folded = AppSearch::fold(query);
    qsizetype begin = 0;
    qsizetype end = folded.size();
    const auto blank = [](QChar c) { return c == QLatin1Char(' ') || c == QLatin1Char('\t'); };
    while (begin < end && blank(folded.at(begin)))
        ++begin;
    while (end > begin && blank(folded.at(end - 1)))
        --end;
    return folded.mid(begin, end - begin);
}

// Counts code points rather than UTF-16 units, so an emoji outside the basic plane adds one to a
// name's length, not two.
qsizetype characters(const QString &text)
{
    return text.toUcs4().size();
}

} // namespace

Result search(const QList<RingApp> &apps, const std::vector<AppSearch::Candidate> &installed, const QString &query)
{
    Result result;
    std::vector<Candidate> ranked;
    QSet<QString> onRing;
    for (int slot = 0; slot < apps.size(); ++slot) {
        const RingApp &entry = apps.at(slot);
        if (entry.moreCount())
            continue;
        // The path is noted whether or not the entry matches, so its installed twin is never
        // offered as a chip in its place.
        if (entry.url && entry.url->isLocalFile())
            onRing.insert(FilePaths::standardizedPath(*entry.url));
        if (const std::optional<int> score = AppSearch::score(entry.name, query))
            ranked.push_back({*score, true, characters(entry.name), {Found::Kind::ring, slot}});
    }

    const QString folded = foldedQuery(query);
    std::vector<std::pair<int, const AppSearch::Candidate *>> others;
    for (const AppSearch::Candidate &candidate : installed) {
        if (onRing.contains(FilePaths::standardizedPath(candidate.url)))
            continue;
        if (const std::optional<int> score = AppSearch::score(candidate, folded))
            others.emplace_back(*score, &candidate);
    }
    std::stable_sort(others.begin(), others.end(), [](const auto &a, const auto &b) {
        if (a.first != b.first)
            return a.first < b.first;
        return characters(a.second->name) < characters(b.second->name);
    });
    // Cut only after sorting, so the best stay: of 12 matches the last 4 go.
    if (others.size() > size_t(maxInstalled))
        others.resize(size_t(maxInstalled));
    for (const auto &[score, candidate] : others) {
        // Taken before the append, so it is the index of the chip about to be added.
        const int index = int(result.extras.size());
        result.extras << RingApp::found(candidate->url, candidate->name);
        ranked.push_back({score, false, characters(candidate->name), {Found::Kind::other, index}});
    }

    // The score outweighs being on the ring: an installed app at 0 comes before an entry at 1, and
    // only at equal scores does the entry go first.
    std::stable_sort(ranked.begin(), ranked.end(), [](const Candidate &a, const Candidate &b) {
        if (a.score != b.score)
            return a.score < b.score;
        if (a.onRing != b.onRing)
            return a.onRing;
        return a.length < b.length;
    });
    QSet<int> matched;
    for (const Candidate &candidate : ranked) {
        result.found << candidate.found;
        if (candidate.found.kind == Found::Kind::ring)
            matched.insert(candidate.found.index);
    }
    for (int slot = 0; slot < apps.size(); ++slot)
        if (!matched.contains(slot))
            result.dimmed.insert(slot);
    return result;
}

} // namespace RingSearch
