/*
 * Turns a list of dragged URLs into the ordered actions that fit them. Rules reads each local
 * file's path, extension and type once, dropped() names the one kind the whole drop is, and
 * offer() then walks the action table for the rows whose condition holds for that kind. All
 * questions about types, the office suite and mail go through the Oracle, so the rules can be run
 * without the real system. available() gives the raw answer; groups() and actions() both start
 * from it again and pass it through ActionChoices::arranged, so their results agree as long as the
 * choices and files do not change between the calls.
 */
#include "drop/availability.h"

#include "drop/actionchoices.h"
#include "drop/actiontable.h"
#include "platform/mailcompose.h"
#include "ring/filekinds.h"

#include <QFileInfo>
#include <QMimeDatabase>
#include <QSet>

#include <algorithm>

namespace Availability {

namespace {

using A = DropAction;

const QMimeDatabase &database()
{
    // Built on the first call and shared by every lookup here, so the type names compared with
    // each other come from one database.
    static const QMimeDatabase db;
    return db;
}

// The name a target type has in this system's MIME database: FLAC's depends on the database's age.
QString typeName(const QString &target)
{
    // Other names pass through unchanged; an alias among them is left to the two-way test in
    // isAlready().
    return target == QLatin1String("audio/flac") ? Media::flac().name() : target;
}

struct File {
    QString path;
    QString ext;                 // lower case, "" for none
    std::optional<QString> type; // MIME name
};

// Whether the file is in the format `already` names: by type, the type itself or an alias of it (a camera's raw
// picture is a kind of TIFF to the MIME database, and a 3GP film a kind of MP4, yet neither is one).
bool isAlready(const ActionTable::Already &already, const File &file, const Oracle &oracle)
{
    using By = ActionTable::Already::By;
    // The row keeps its targets as one string parted by spaces; an empty string gives no targets,
    // and then no file counts as already converted.
    const QStringList targets = QString::fromLatin1(already.targets).split(QLatin1Char(' '), Qt::SkipEmptyParts);
    switch (already.by) {
    case By::nothing:
        return false;
    case By::extension:
        return targets.contains(file.ext);
    case By::type:
        // Conforming both ways means the two names stand for the same type. A raw picture conforms
        // to image/tiff, but image/tiff does not conform to the raw type, so the picture can still
        // be converted to TIFF. A file of unknown type is never already in the format.
        return file.type && std::any_of(targets.begin(), targets.end(), [&](const QString &target) {
            const QString name = typeName(target);
            return oracle.conforms(*file.type, name) && oracle.conforms(name, *file.type);
        });
    }
    return false;
}

File fileAt(const QString &path, const Oracle &oracle)
{
    return File{path, Office::ext(path), oracle.type(path)};
}

class Rules final {
public:
    Rules(const QList<QUrl> &urls, const Oracle &oracle) : m_o(oracle)
    {
        // URLs that are not local are dropped here, so every count and every "all files" test
        // below speaks of the local files alone: one web link beside one picture is a drop of one
        // file.
        for (const QUrl &url : urls) {
            if (!url.isLocalFile())
                continue;
            m_files.append(fileAt(url.toLocalFile(), oracle));
        }
    }

    bool empty() const { return m_files.isEmpty(); }
    qsizetype count() const { return m_files.size(); }

    // How many files are of the kind.
    qsizetype kind(const QString &target) const
    {
        // A file of unknown type counts for no kind, which keeps kind() below count() and rules
        // out the kinds that need every file to match by type.
        return std::count_if(m_files.begin(), m_files.end(),
                             [&](const File &f) { return f.type && m_o.conforms(*f.type, target); });
    }
    bool all(const std::function<bool(const File &)> &test) const { return std::all_of(m_files.begin(), m_files.end(), test); }
    bool allExtIn(const QSet<QString> &set) const
    {
        return all([&](const File &f) { return set.contains(f.ext); });
    }
    QSet<QString> extensions() const
    {
        QSet<QString> set;
        for (const File &f : m_files)
            set.insert(f.ext);
        return set;
    }

    // What the files are together: the first kind of drop that describes every one; none for any other mix.
    std::optional<ActionTable::Dropped> dropped() const
    {
        using D = ActionTable::Dropped;
        // The first match wins, so the order of the tests below is part of the rule. An empty list
        // would pass as pictures, as 0 == 0; available() turns that case away before it gets here.
        const qsizetype n = count();
        const qsizetype images = kind(QStringLiteral("image/*"));
        const qsizetype pdfs = kind(QStringLiteral("application/pdf"));
        if (images == n)
            return D::pictures;
        // The two extension tests stand before the video and audio ones: a drop made up of these
        // extensions would otherwise be taken for films or sound whenever the database knows its
        // types.
        if (allExtIn(Media::foreignVideo()))
            return D::foreignFilms;
        if (allExtIn(Media::foreignAudio()))
            return D::foreignSound;
        if (kind(QStringLiteral("video/*")) == n)
            return D::films;
        if (kind(QStringLiteral("audio/*")) == n)
            return D::sound;
        if (pdfs == n)
            return D::pdfs;
        const QSet<QString> e = extensions();
        const auto within = [&](const QSet<QString> &set) { return std::all_of(e.begin(), e.end(), [&](const QString &x) { return set.contains(x); }); };
        if (within(Office::pages()))
            return D::wordProcessing;
        if (within(Office::slides()))
            return D::slides;
        if (within(Office::sheets()))
            return D::sheets;
        if (within(Office::tables()))
            return D::tables;
        // Either all documents or all EPUBs: unless isDocument() accepts EPUBs as well, a mix of
        // the two fails both tests.
        if (all([](const File &f) { return Documents::isDocument(f.path); }) || all([](const File &f) { return Documents::isEPUB(f.path); })) {
            // Word, RTF and OpenDocument files are read by the office suite; without it a drop with one of
            // them is offered nothing of its own.
            static const QSet<QString> readBySuite{QStringLiteral("docx"), QStringLiteral("doc"), QStringLiteral("rtf"),
                                                   QStringLiteral("rtfd"), QStringLiteral("odt")};
            if (m_o.installed(Office::App::pages) || all([](const File &f) { return !readBySuite.contains(f.ext); }))
                return D::documents;
            // The drop still gets the offers made for anything, since offered() adds those
            // whatever the answer here.
            return std::nullopt;
        }
        if (all([](const File &f) { return Documents::isSubtitles(f.path); }))
            return D::subtitles;
        // Drops of one sort have returned by now, so this is a true mix: two pictures and one PDF
        // give 2 + 1 == 3, while a text file beside them makes n four and the test fails.
        if (pdfs > 0 && images + pdfs == n)
            return D::picturesAndPdfs;
        return std::nullopt;
    }

    bool holds(const ActionTable::Row &row, const ActionTable::Offer &offer) const
    {
        using W = ActionTable::When;
        // The offer's target is a list of extensions parted by spaces, compared with File::ext and
        // therefore to be written in lower case without dots.
        const QStringList names = QString::fromLatin1(offer.target).split(QLatin1Char(' '), Qt::SkipEmptyParts);
        const auto named = [&](const File &f) { return names.contains(f.ext); };
        // What the action needs is checked before its condition, so a missing program or type
        // rules the offer out whatever the files are.
        if (!has(offer.needs, QString::fromLatin1(row.already.targets)))
            return false;
        switch (offer.when) {
        case W::always: return true;
        case W::oneFile: return count() == 1;
        case W::severalFiles: return count() > 1;
        // One file in another format is enough: for a PNG target, a.png with b.jpg is offered the
        // conversion and a.png alone is not.
        case W::unlessAlready: return !all([&](const File &f) { return isAlready(row.already, f, m_o); });
        case W::onlyAllNamed: return all(named);
        case W::unlessAnyNamed: return std::none_of(m_files.begin(), m_files.end(), named);
        }
        return false;
    }

    // `format`: the type names of the action's own format, for knownType.
    bool has(ActionTable::Needs needs, const QString &format) const
    {
        using N = ActionTable::Needs;
        switch (needs) {
        case N::nothing: return true;
        case N::wordProcessor: return m_o.installed(Office::App::pages);
        case N::presentations: return m_o.installed(Office::App::keynote);
        case N::spreadsheets: return m_o.installed(Office::App::numbers);
        // The row's targets arrive here unsplit, so a row with this need has to name exactly one
        // type.
        case N::knownType: return m_o.known(format);
        // An Oracle may leave `mail` empty, which counts as no mail handler. The other functions
        // are called without such a check and must be set.
        case N::mailHandler: return m_o.mail && m_o.mail();
        }
        return false;
    }

    // The offers of the rows for one kind of drop, by their places.
    void offer(ActionTable::Dropped dropped, QList<A> &out) const
    {
        // Each offer that holds adds an entry and nothing removes repeats, so a row should have at
        // most one offer that can hold for a given kind.
        QList<std::pair<int, A>> placed;
        for (const ActionTable::Row &row : ActionTable::rows())
            for (const ActionTable::Offer &offer : row.offers)
                if (offer.dropped == dropped && row.here && holds(row, offer))
                    placed.append({offer.place, A(row.id)});
        // Stable, so that offers with the same place keep the table's order: places 2, 1, 2 come
        // out as the second row, then the first, then the third.
        std::stable_sort(placed.begin(), placed.end(), [](const auto &a, const auto &b) { return a.first < b.first; });
        for (const auto &[place, action] : placed)
            out.append(action);
    }

    QList<A> offered() const
    {
        QList<A> out;
        if (const std::optional<ActionTable::Dropped> kind = dropped())
            offer(*kind, out);
        // Places are compared within one call only, so the offers for anything follow all those of
        // the kind, however low their places are.
        offer(ActionTable::Dropped::anything, out);
        return out;
    }

private:
    // Held by reference: the oracle has to outlive the Rules object.
    const Oracle &m_o;
    QList<File> m_files;
};

} // namespace

std::optional<QMimeType> type(const QString &path)
{
    const QMimeType found = database().mimeTypeForFile(path);
    // The default type is the database's generic binary data, its answer when nothing matched; it
    // is treated as unknown.
    if (!found.isValid() || found.isDefault())
        return std::nullopt;
    return found;
}

bool conforms(const QMimeType &type, const QString &target)
{
    if (target.endsWith(QLatin1String("/*"))) {
        const QString group = target.chopped(1);
        if (type.name().startsWith(group))
            return true;
        const QStringList ancestors = type.allAncestors();
        return std::any_of(ancestors.begin(), ancestors.end(), [&](const QString &a) { return a.startsWith(group); });
    }
    // Also true for the target itself, not only for the types derived from it.
    return type.inherits(target);
}

QString ext(const QMimeType &type)
{
    if (type.inherits(QStringLiteral("image/jpeg")))
        return QStringLiteral("jpg");
    const QString preferred = type.preferredSuffix();
    return preferred.isEmpty() ? QStringLiteral("img") : preferred;
}

const Oracle &standard()
{
    static const Oracle oracle{
        [](const QString &path) -> std::optional<QString> {
            const std::optional<QMimeType> found = type(path);
            return found ? std::optional<QString>(found->name()) : std::nullopt;
        },
        [](const QString &name, const QString &target) {
            const QMimeType mime = database().mimeTypeForName(name);
            return mime.isValid() && conforms(mime, target);
        },
        [](const QString &name) { return database().mimeTypeForName(name).isValid(); },
        [](Office::App app) { return Office::installed(app); },
        [] {
            // Asked once and kept until the process ends, so a mail program set up later is not
            // noticed before a restart.
            static const bool found = platform::canComposeMail();
            return found;
        },
    };
    return oracle;
}

bool already(DropAction action, const QString &path, const Oracle &oracle)
{
    return isAlready(ActionTable::row(action).already, fileAt(path, oracle), oracle);
}

bool offeredHere(DropAction action)
{
    return ActionTable::row(action).here;
}

QList<DropAction> available(const QList<QUrl> &urls, const Oracle &oracle)
{
    const Rules rules(urls, oracle);
    return rules.empty() ? QList<DropAction>{} : rules.offered();
}

QList<DropAction::Group> groups(const QList<QUrl> &urls, const Oracle &oracle)
{
    const QList<DropAction> arranged = ActionChoices::arranged(available(urls, oracle));
    QList<DropAction::Group> result;
    const auto has = [&](DropAction::Group g) {
        return std::any_of(arranged.begin(), arranged.end(), [g](DropAction a) { return a.group() == g; });
    };
    // This list fixes the order of the slots and which groups can have one at all; actions of
    // another group are not shown through here.
    for (const DropAction::Group group : {DropAction::Group::convert, DropAction::Group::tools})
        if (has(group))
            result << group;
    return result;
}

QList<DropAction> actions(DropAction::Group group, const QList<QUrl> &urls, const Oracle &oracle)
{
    QList<DropAction> mine;
    for (const DropAction action : ActionChoices::arranged(available(urls, oracle)))
        if (action.group() == group)
            mine << action;
    return mine;
}

} // namespace Availability
