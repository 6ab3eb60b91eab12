#include "editors/editorchild.h"

#include "drop/naming.h"

#include <QDir>
#include <QFileInfo>

namespace EditorChild {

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
