#pragma once

#include "drop/dropaction.h"
#include "ring/filekinds.h"

#include <QList>
#include <QMimeType>
#include <QString>
#include <QUrl>

#include <functional>
#include <optional>


// Which drop actions fit the dragged files, decided by all of them together: their types from the MIME
// database and their extensions tell what kind of drop it is, and each action's row (drop/actiontable.h)
// says for which kinds it is offered, in which place and on which condition. Called on the main thread while
// a drag goes on; keeps nothing.
namespace Availability {

// What the rules ask of the system; standard() answers from the MIME database and the office suite, tests
// give their own.
struct Oracle {
    // The MIME type name of the file; none when nothing is known of it.
    std::function<std::optional<QString>(const QString &path)> type;
    // Whether a type is, or is a kind of, the target ("image/png"); a target ending in "/*" stands for
    // every type of that group ("image/*").
    std::function<bool(const QString &type, const QString &target)> conforms;
    // Whether a type name is known at all (the AVIF target falls back to any image without it).
    std::function<bool(const QString &type)> known;
    // Whether the office suite can do that application's work.
    std::function<bool(Office::App app)> installed;
    // Whether files can be handed to the user's mail program.
    std::function<bool()> mail;
};
const Oracle &standard();

// Whether this desktop can offer the action at all: false for AirDrop and Messages (no such services) and for
// saving in the Pages, Keynote and Numbers formats (the office suite reads them but cannot write them).
bool offeredHere(DropAction action);
// The actions that fit the files, in offering order; hidden actions included. Empty without a file URL.
// What this desktop cannot do is never offered: the actions offeredHere() rules out, and Mail without a mail
// handler.
QList<DropAction> available(const QList<QUrl> &urls, const Oracle &oracle = standard());
// The groups to show for the files: convert when any arranged available action converts, then tools when any
// is a tool.
QList<DropAction::Group> groups(const QList<QUrl> &urls, const Oracle &oracle = standard());
// The arranged actions of one group for the files: what its slot fans out.
QList<DropAction> actions(DropAction::Group group, const QList<QUrl> &urls, const Oracle &oracle = standard());

// Whether the file is already in the format of the action (its row's `already`): the child leaves it alone,
// and the action is not offered where every dropped file is. False for an action without that rule, and for a
// file whose type is not known when the rule is by type.
bool already(DropAction action, const QString &path, const Oracle &oracle = standard());

// A file's type: the MIME database's answer from the file's content and name (the name alone for a file
// that is not there); none when it knows nothing better than generic data.
std::optional<QMimeType> type(const QString &path);
// Whether the type is the target or a kind of it (targets ending in "/*" stand for a whole group).
bool conforms(const QMimeType &type, const QString &target);
// The extension to give an output of that type: "jpg" for JPEG, else the type's preferred one, else "img".
QString ext(const QMimeType &type);

} // namespace Availability
