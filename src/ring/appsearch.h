#pragma once

#include <QString>
#include <QUrl>

#include <optional>
#include <vector>

// Finding installed apps by typing while the ring is open: the installed desktop entries, the name each is
// shown under, and how well a typed query matches a name (0 best to 3, none when it does not match).
namespace AppSearch {

// The desktop entries that menus show (NoDisplay and Hidden left out), as file URLs, in the order of the
// application folders. The workspace keeps the listing and refreshes it when the folders change.
std::vector<QUrl> installed();
// The entry's Name with every ".desktop" removed.
QString name(const QUrl &app);
// 0: the name begins with the query; 1: a word of it does; 2: its initials do (queries of two or more
// characters); 3: it contains the query; none otherwise. Case and diacritics are ignored, the query is
// trimmed of spaces and tabs, an empty query never matches.
std::optional<int> score(const QString &name, const QString &query);
// Folds case and diacritics away (what score compares).
QString fold(const QString &text);

// One installed app with its name folded once, for scoring many names on every keystroke.
struct Candidate {
    QUrl url;
    QString name;
    QString folded;
    QStringList words;
    QString initials;
};
std::vector<Candidate> candidates();
// Scores the folded query against a prepared candidate (same rules as score).
std::optional<int> score(const Candidate &candidate, const QString &foldedQuery);
// The candidates that match, best score first, ties in installed order.
std::vector<const Candidate *> rank(const std::vector<Candidate> &candidates, const QString &query);

} // namespace AppSearch
