#pragma once

#include "ring/appsearch.h"
#include "ring/ringapp.h"

#include <QList>
#include <QSet>
#include <QString>

#include <vector>

// Typing on the open ring searches the names of the ring's entries and of the installed apps: matches are
// ranked, the entries that do not match are dimmed, and the best installed apps not on the ring are offered
// as chips beside slot 0.
namespace RingSearch {

// The most installed apps offered.
inline constexpr int maxInstalled = 8;

// A result: an entry of the ring, or the installed app shown as chip `index` beside slot 0.
struct Found {
    enum class Kind { ring, other };
    Kind kind = Kind::ring;
    int index = 0;
    bool operator==(const Found &) const = default;
};

struct Result {
    QList<Found> found;      // best first
    QList<RingApp> extras;   // the installed apps offered, chip i standing for Found{other, i}
    QSet<int> dimmed;        // every slot that is not a result (the overflow slot included)
};

// Ranks by score (lower first), then entries of the ring before installed apps, then shorter names; the
// rest keeps slot order, then the installed apps' order. An installed app at the path of an entry of the
// ring counts once, as that entry; the overflow slot itself is never a result.
Result search(const QList<RingApp> &apps, const std::vector<AppSearch::Candidate> &installed, const QString &query);

} // namespace RingSearch
