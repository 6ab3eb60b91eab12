#include "dropchild/workers.h"

#include "backends/archive/archive.h"
#include "drop/naming.h"
#include "ring/localization.h"

#include <QFileInfo>

namespace DropWorkers {

std::optional<QString> zip(const QStringList &files, const std::optional<QString> &into)
{
    if (files.isEmpty())
        return std::nullopt;
    const QString name = files.size() == 1 ? QFileInfo(files.first()).fileName() : L(QStringLiteral("Archive"));
    DropNaming::Output output(name, std::nullopt, QStringLiteral("zip"), DropNaming::outputFolder(files.first(), into));
    return output.keep(Archive::zip(files, output.path()));
}

} // namespace DropWorkers

namespace DropWork {

Route route(DropAction action, const std::optional<QString> &into)
{
    if (action.isWindowed())
        return {}; // an editor window or a sharing service does these
    if (action == DropAction::zip) {
        Route zip;
        zip.mode = Mode::together;
        zip.together = [into](const QStringList &files) { return DropWorkers::zip(files, into); };
        return zip;
    }
    for (const auto &family : {DropWorkers::images, DropWorkers::media, DropWorkers::documents})
        if (std::optional<Route> found = family(action, into))
            return *found;
    return {};
}

} // namespace DropWork
