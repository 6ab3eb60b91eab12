#include "dropchild/workers.h"

#include "backends/archive/archive.h"
#include "drop/naming.h"
#include "ring/localization.h"

#include <QFileInfo>

// Zipping: the archive child runs it over libzip and Qt Core alone.
namespace DropWorkers {

namespace {

// Every dropped file into one archive: the single file's whole name + ".zip", else "Archive.zip", in `into` or
// the first file's folder.
Route zip(const std::optional<QString> &into)
{
    Route r;
    r.mode = Mode::together;
    r.together = [into](const QStringList &files) -> std::optional<QString> {
        if (files.isEmpty())
            return std::nullopt;
        const QString name = files.size() == 1 ? QFileInfo(files.first()).fileName() : L(QStringLiteral("Archive"));
        DropNaming::Output output(name, std::nullopt, QStringLiteral("zip"), DropNaming::outputFolder(files.first(), into));
        return output.keep(Archive::zip(files, output.path()));
    };
    return r;
}

} // namespace

const DropWork::Family &archive()
{
    static const DropWork::Family family = DropWork::Family(ChildExecutable::Kind::archive)
        .add(std::chrono::minutes(20), {{DropAction::zip, [](Into into) { return zip(into); }}}, DropWork::Family::Drawing::none);
    return family;
}

} // namespace DropWorkers
