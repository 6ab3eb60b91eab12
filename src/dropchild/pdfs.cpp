/*
 * Rewrites whole PDFs: several into one, one into single pages, or one without its metadata. Each
 * operation opens its sources as Documents, writes to the path of a PendingOutput and commits that
 * only when the writing succeeded. A failed write therefore ends without a commit and is reported
 * as false or as a page missing from the list.
 */
#include "dropchild/pdfs.h"

#include "platform/pendingoutput.h"
#include "drop/childexecutable.h"
#include "dropchild/logging.h"
#include "drop/naming.h"
#include "backends/pictures/pdfrewrite.h"
#include "ring/localization.h"

#include <QFileInfo>

#include <memory>

namespace PDFs {

namespace {

using backends::pdfrewrite::Document;

bool commitIf(PendingOutput &pending, bool made)
{
    return made && pending.commit();
}

} // namespace

QString pageName(const QString &name, int number)
{
    // Numbers count from 1: "Report" and 3 give "Report page 3" in English.
    return L(QStringLiteral("%@ page %@"), name, number);
}

bool combine(const QStringList &files, const QString &destination, const PicturePage &picturePage)
{
    std::vector<std::unique_ptr<Document>> documents;
    for (const QString &file : files) {
        std::unique_ptr<Document> document;
        if (ChildExecutable::isPdf(file))
            document = Document::open(file);
        // Reached by files that are not PDFs and also by a PDF that did not open, so both are
        // offered to `picturePage` before being left out.
        if (!document) {
            const std::optional<QByteArray> page = picturePage ? picturePage(file) : std::nullopt;
            if (!page) {
                qCWarning(lcDropChild) << "neither a PDF nor a picture, left out:" << file;
                continue;
            }
            document = Document::fromBytes(*page);
        }
        if (document)
            documents.push_back(std::move(document));
    }
    // These pointers are borrowed: `documents` owns what they point to and must outlive the
    // combining below.
    QList<const Document *> parts;
    for (const auto &document : documents)
        parts << document.get();
    PendingOutput pending(destination);
    return pending.isValid() && commitIf(pending, !parts.isEmpty() && backends::pdfrewrite::combine(parts, pending.path()));
}

QStringList split(const QString &pdf, const QString &name, const QString &folder)
{
    const std::unique_ptr<Document> document = Document::open(pdf);
    if (!document || document->pageCount() < 2)
        return {};
    QStringList written;
    // Names count pages from 1, writePage from 0. A page that fails is left out of the list while
    // the others are still written.
    for (int n = 1; n <= document->pageCount(); ++n) {
        DropNaming::Output output(pageName(name, n), std::nullopt, QStringLiteral("pdf"), folder);
        PendingOutput pending(output.path());
        if (const std::optional<QString> made = output.keep(pending.isValid() && commitIf(pending, document->writePage(n - 1, pending.path()))))
            written << *made;
    }
    return written;
}

bool withoutMetadata(const QString &pdf, const QString &destination)
{
    const std::unique_ptr<Document> document = Document::open(pdf);
    if (!document)
        return false;
    PendingOutput pending(destination);
    return pending.isValid() && commitIf(pending, document->writeWithoutMetadata(pending.path()));
}

} // namespace PDFs
