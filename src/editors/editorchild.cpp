/*
 * Looks up an action's editor in the table and picks the output name for an edited file.
 */
#include "editors/editorchild.h"

#include "drop/naming.h"
#include "editors/editortable.h"

#include <QDir>
#include <QFileInfo>

namespace EditorChild {

std::optional<Editor> editor(DropAction action)
{
    const EditorTable::Row *row = EditorTable::row(action);
    if (!row)
        return std::nullopt;
    return Editor{QString::fromLatin1(row->titleWord), row->size, row->allFiles};
}

QString destination(const QString &source, const QString &suffix, const std::optional<QString> &extension,
                    const std::optional<QString> &into)
{
    const QString folder = DropNaming::outputFolder(source, into);
    // Made before the name is chosen, since the name is claimed inside this folder.
    QDir().mkpath(folder);
    // Only a missing extension falls back to the source's last suffix; an empty one is used as
    // given.
    return DropNaming::destination(DropNaming::baseName(source), suffix,
                                   extension.value_or(QFileInfo(source).suffix()), folder);
}

} // namespace EditorChild
