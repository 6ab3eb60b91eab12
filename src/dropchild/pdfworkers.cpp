#include "dropchild/workers.h"

#include "dropchild/pdfs.h"
#include "dropchild/pictureroutes.h"
#include "drop/naming.h"
#include "ring/localization.h"

// The PDF work of qpdf: PDFs combined, split and stripped of their metadata. The PDF child runs it over qpdf and
// Qt Core alone; PDFs combined with a picture among them go to the picture tools' child
// (ChildExecutable::forDrop), which draws the picture as a page, and so does a smaller copy, whose pictures
// are recompressed.
namespace DropWorkers {

namespace {

using PictureRoutes::cleaned;
using PictureRoutes::fixed;

Route combine(const std::optional<QString> &into)
{
    Route r;
    r.mode = Mode::together;
    r.together = [into](const QStringList &files) -> std::optional<QString> {
        const QString name = files.size() == 1 ? DropNaming::baseName(files.first()) : L(QStringLiteral("Combined"));
        DropNaming::Output output(name, std::nullopt, QStringLiteral("pdf"), DropNaming::outputFolder(files.first(), into), false);
        return output.keep(PDFs::combine(files, output.path()));
    };
    return r;
}

} // namespace

const DropWork::Family &pdfs()
{
    using A = DropAction;
    static const DropWork::Family family = DropWork::Family(ChildExecutable::Kind::pdf).add(std::chrono::minutes(20), {
        {A::combinePDF, [](Into into) { return combine(into); }},
        {A::pdfSplit, [](Into into) {
            return PictureRoutes::perPage(into, [](const QString &file, const QString &folder) {
                return PDFs::split(file, DropNaming::baseName(file), folder);
            });
        }},
        {A::pdfNoMetadata, [](Into into) { return cleaned(into, L(QStringLiteral("no metadata")), fixed(QStringLiteral("pdf")), PDFs::withoutMetadata); }},
    }, DropWork::Family::Drawing::none);
    return family;
}

} // namespace DropWorkers
