#include "dropchild/workers.h"

#include "backends/archive/archive.h"
#include "drop/naming.h"
#include "dropchild/logging.h"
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

namespace {

QList<Family> &served()
{
    static QList<Family> families;
    return families;
}

} // namespace

void serve(const QList<Family> &families)
{
    served() = families;
}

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
    if (std::optional<Route> found = DropWorkers::pictures(action, into))
        return *found;
    for (const Family family : std::as_const(served()))
        if (std::optional<Route> found = family(action, into))
            return *found;
    qCWarning(lcDropChild) << "this drop-action child does not run" << action.rawValue();
    return {};
}

} // namespace DropWork
