#include "editors/editorchild.h"

#include "drop/naming.h"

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
    switch (action.value()) {
    case DropAction::imageCompress: return Editor{QStringLiteral("ImageCompressEditor"), QStringLiteral("Compress"), {540, 360}, true};
    case DropAction::videoSmaller: return Editor{QStringLiteral("CompressEditor"), QStringLiteral("Compress"), {520, 330}, true};
    case DropAction::trim: return Editor{QStringLiteral("TrimEditor"), QStringLiteral("Trim"), {760, 500}, false};
    case DropAction::split: return Editor{QStringLiteral("SplitEditor"), QStringLiteral("Split"), {780, 600}, false};
    case DropAction::speed: return Editor{QStringLiteral("SpeedEditor"), QStringLiteral("Speed"), {760, 540}, false};
    case DropAction::redact: return Editor{QStringLiteral("RedactEditor"), QStringLiteral("Redact"), {900, 680}, false};
    case DropAction::crop: return Editor{QStringLiteral("CropEditor"), QStringLiteral("Crop"), {820, 680}, false};
    case DropAction::snapshot: return Editor{QStringLiteral("SnapshotEditor"), QStringLiteral("Snapshots"), {780, 660}, false};
    case DropAction::videoRedact: return Editor{QStringLiteral("VideoRedactEditor"), QStringLiteral("Redact"), {840, 720}, false};
    default: return std::nullopt;
    }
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
