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
    using namespace std::chrono_literals;
    // The budgets of in-process work on one file: generous for films and sound (hours of footage decode and
    // encode here), ample for pictures (a large HEIC encodes for minutes on a busy machine), short for text
    // (a page or a document reads in seconds; more means a file made to stall the reader).
    if (std::optional<Route> found = DropWorkers::media(action, into)) {
        found->budget = 6h;
        return *found;
    }
    if (std::optional<Route> found = DropWorkers::images(action, into)) {
        found->budget = action == DropAction::copyText ? 3min : 20min;
        return *found;
    }
    if (std::optional<Route> found = DropWorkers::documents(action, into)) {
        found->budget = 3min;
        return *found;
    }
    return {};
}

} // namespace DropWork
