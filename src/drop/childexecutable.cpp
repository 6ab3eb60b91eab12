#include "drop/childexecutable.h"

#include "drop/actiontable.h"

namespace ChildExecutable {

std::optional<Kind> forAction(DropAction action)
{
    return ActionTable::row(action).child;
}

QString fileName(Kind kind)
{
    switch (kind) {
    case Kind::media:
        return QStringLiteral("ondrel-drop-media");
    case Kind::documents:
        return QStringLiteral("ondrel-drop-documents");
    case Kind::pictures:
        break;
    }
    return QStringLiteral("ondrel-drop");
}

} // namespace ChildExecutable
