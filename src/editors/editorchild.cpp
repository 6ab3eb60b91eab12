#include "editors/editorchild.h"

#include "drop/naming.h"
#include "editors/editortable.h"

#include <QDir>
#include <QFileInfo>

namespace EditorChild {

std::optional<Arguments> parse(const QStringList &arguments)
{
    const qsizetype window = arguments.indexOf(QStringLiteral("--window"));
    if (window < 0 || window + 1 >= arguments.size())
        return std::nullopt;
    const std::optional<DropAction> action = DropAction::fromRaw(arguments[window + 1]);
    if (!action)
        return std::nullopt;
    const qsizetype separator = arguments.indexOf(QStringLiteral("--"));
    if (separator < 0)
        return std::nullopt;
    const auto option = [&](const QString &name) -> std::optional<QString> {
        const qsizetype at = arguments.indexOf(name);
        if (at < 0 || at + 1 >= separator)
            return std::nullopt;
        return arguments[at + 1];
    };
    Arguments parsed;
    parsed.action = *action;
    parsed.files = arguments.mid(separator + 1);
    parsed.into = option(QStringLiteral("--into"));
    parsed.report = option(QStringLiteral("--report"));
    return parsed;
}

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
    QDir().mkpath(folder);
    return DropNaming::destination(DropNaming::baseName(source), suffix,
                                   extension.value_or(QFileInfo(source).suffix()), folder);
}

} // namespace EditorChild
