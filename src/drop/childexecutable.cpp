#include "drop/childexecutable.h"

#include "drop/actiontable.h"

#include <QMimeDatabase>

#include <algorithm>

namespace ChildExecutable {

std::optional<Kind> forAction(DropAction action)
{
    return ActionTable::row(action).child;
}

std::optional<Kind> forDrop(DropAction action, const QStringList &files)
{
    const std::optional<Kind> kind = forAction(action);
    if (kind == Kind::pdf && action == DropAction::combinePDF
        && !std::all_of(files.begin(), files.end(), [](const QString &file) { return isPdf(file); }))
        return Kind::pictureTools;
    return kind;
}

QString fileName(Kind kind)
{
    switch (kind) {
    case Kind::media:
        return QStringLiteral("ondrel-drop-media");
    case Kind::documents:
        return QStringLiteral("ondrel-drop-documents");
    case Kind::archive:
        return QStringLiteral("ondrel-drop-archive");
    case Kind::pdf:
        return QStringLiteral("ondrel-drop-pdf");
    case Kind::pictureTools:
        return QStringLiteral("ondrel-drop-picture-tools");
    case Kind::pictures:
        break;
    }
    return QStringLiteral("ondrel-drop");
}

bool isPdf(const QString &file)
{
    return QMimeDatabase().mimeTypeForFile(file, QMimeDatabase::MatchContent).inherits(QStringLiteral("application/pdf"));
}

} // namespace ChildExecutable
