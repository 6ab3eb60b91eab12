/*
 * Keeps a table of links that stand in for paths holding raw bytes. reach() makes the links and
 * records them; folderOf(), given() and shown() read the table to find the output folder or to
 * turn a link back into the path it stands for. One mutex guards the table, and the helpers that
 * take a Table expect it to be held already.
 */
#include "drop/givennames.h"

#include "drop/logging.h"
#include "platform/fileclaims.h"
#include "platform/leftovers.h"
#include "platform/rawnames.h"

#include <QDir>
#include <QList>

#include <algorithm>
#include <mutex>

namespace GivenNames {

namespace {

struct Link {
    QString at;      // the link, in the work folder
    QString given;   // what it stands for, raw bytes kept
    QString outputs; // a file's: the folder its outputs go to
};

struct Table {
    std::mutex lock;
    QList<Link> links; // longest `at` first
    int made = 0;
};

Table &table()
{
    static Table state;
    return state;
}

// A link to `given` named after its readable name (shortened to what the folder takes, the extension kept), in
// a folder of its own in the work folder, so that two names that read the same never meet. The table is
// locked by the caller.
std::optional<QString> makeLink(Table &t, const QString &given)
{
    const QString work = platform::leftovers::workFolder();
    if (work.isEmpty()) {
        qCWarning(lcDrop) << "no work folder to reach" << platform::rawnames::readable(given) << "from";
        return std::nullopt;
    }
    // The number is used up even when a later step fails, so no two attempts share a folder.
    const QString place = work + QStringLiteral("/given-") + QString::number(++t.made);
    if (!QDir().mkdir(place)) {
        qCWarning(lcDrop) << "cannot make" << place << "to reach" << platform::rawnames::readable(given) << "from";
        return std::nullopt;
    }
    QString name = platform::rawnames::readable(given.mid(given.lastIndexOf(QLatin1Char('/')) + 1));
    // A dot in first place starts no extension: ".profile" is all name, while "a.tar.gz" keeps
    // ".gz".
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    const QString extension = dot > 0 ? name.mid(dot) : QString();
    name = platform::fileclaims::fitName(name.left(name.size() - extension.size()), extension,
                                         platform::fileclaims::nameLimit(place)) + extension;
    // When nothing is left before the extension, "given" takes its place, as in "given.pdf".
    const QString at = place + QLatin1Char('/') + (name.isEmpty() || name == extension ? QStringLiteral("given") + extension : name);
    if (!platform::rawnames::link(given, at))
        return std::nullopt;
    return at;
}

void add(Table &t, Link link)
{
    t.links.append(std::move(link));
    // Longest first, so that where one link's path begins another's, shown() replaces the longer
    // one whole before the shorter can break it up.
    std::stable_sort(t.links.begin(), t.links.end(), [](const Link &a, const Link &b) { return a.at.size() > b.at.size(); });
}

} // namespace

std::optional<QString> reach(const QString &given, bool folder)
{
    // Paths without raw bytes leave here unlinked and unrecorded, which is why folderOf() has no
    // answer for them.
    if (!platform::rawnames::holdsRaw(given))
        return given;
    // The folder has to exist before a link to it can be of use.
    if (folder && !platform::rawnames::makeFolders(given))
        return std::nullopt;
    Table &t = table();
    const std::lock_guard guard(t.lock);
    const std::optional<QString> at = makeLink(t, given);
    if (!at)
        return std::nullopt;
    Link link{*at, given, {}};
    if (!folder) {
        const qsizetype slash = given.lastIndexOf(QLatin1Char('/'));
        const QString parent = slash <= 0 ? QStringLiteral("/") : given.left(slash);
        // The whole path was tested above, so the raw bytes may be in the parent, the name or
        // both. A raw parent gets its own link and table entry: the file may be given-1 and its
        // folder given-2, and an output written through given-2 can then be traced back to the
        // real folder.
        if (platform::rawnames::holdsRaw(parent)) {
            const std::optional<QString> outputs = makeLink(t, parent);
            if (!outputs)
                return std::nullopt;
            add(t, Link{*outputs, parent, {}});
            link.outputs = *outputs;
        } else {
            link.outputs = parent;
        }
    }
    add(t, std::move(link));
    return *at;
}

std::optional<QString> folderOf(const QString &path)
{
    Table &t = table();
    const std::lock_guard guard(t.lock);
    for (const Link &link : std::as_const(t.links))
        if (link.at == path && !link.outputs.isEmpty())
            return link.outputs;
    return std::nullopt;
}

QString given(const QString &path)
{
    Table &t = table();
    const std::lock_guard guard(t.lock);
    for (const Link &link : std::as_const(t.links)) {
        if (path == link.at)
            return link.given;
        // The added slash keeps a path that merely begins with the same letters from matching;
        // what follows the link is appended to the given path unchanged.
        if (path.startsWith(link.at + QLatin1Char('/')))
            return link.given + path.mid(link.at.size());
    }
    return path;
}

QString shown(const QString &text)
{
    Table &t = table();
    const std::lock_guard guard(t.lock);
    QString out = text;
    for (const Link &link : std::as_const(t.links))
        out.replace(link.at, platform::rawnames::readable(link.given));
    // Run over the whole text once more for raw bytes that did not come from a link.
    return platform::rawnames::readable(out);
}

DropActionOutcome shown(DropActionOutcome outcome)
{
    // The lock is taken inside each call to shown() for a text; holding it here as well would
    // deadlock, since the mutex is not recursive.
    for (QStringList *paths : {&outcome.saved, &outcome.failed, &outcome.skipped})
        for (QString &path : *paths)
            path = shown(path);
    outcome.why = shown(outcome.why);
    return outcome;
}

} // namespace GivenNames
