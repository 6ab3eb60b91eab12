/*
 * Reads an action's editor kind from its table row and maps a kind to the file name of its
 * program.
 */
#include "drop/editorexecutable.h"

#include "drop/actiontable.h"

namespace EditorExecutable {

std::optional<Kind> forAction(DropAction action)
{
    return ActionTable::row(action).editor;
}

QString fileName(Kind kind)
{
    switch (kind) {
    case Kind::speed:
        return QStringLiteral("ondrel-editor-speed");
    case Kind::pictures:
        return QStringLiteral("ondrel-editor-pictures");
    case Kind::films:
        // Films share the return after the switch. Without a default label, compilers can warn
        // about a kind that has no case here.
        break;
    }
    return QStringLiteral("ondrel-editor");
}

} // namespace EditorExecutable
