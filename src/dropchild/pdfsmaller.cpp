#include "dropchild/pdfs.h"

#include "backends/pictures/pdfrewrite.h"
#include "dropchild/logging.h"
#include "platform/pendingoutput.h"

#include <QFileInfo>

// A smaller copy of a PDF, its pictures recompressed (Qt's JPEG writer): apart from the rest of the PDF work, so
// that the PDF child, which does not run it, maps no more of Qt than its Core.
namespace PDFs {

namespace {

using backends::pdfrewrite::Document;

// Pictures in a smaller copy: the longest side for a screen, and the JPEG quality.
constexpr int screenSide = 1600;
constexpr double screenQuality = 0.75;

} // namespace

bool smaller(const QString &pdf, const QString &destination)
{
    const std::unique_ptr<Document> document = Document::open(pdf);
    if (!document)
        return false;
    PendingOutput pending(destination);
    if (!pending.isValid() || !document->writeSmaller(pending.path(), screenSide, screenQuality))
        return false;
    const qint64 before = QFileInfo(pdf).size(), after = QFileInfo(pending.path()).size();
    if (after >= before) {
        qCWarning(lcDropChild) << "the PDF gets no smaller:" << pdf << before << "->" << after;
        return false;
    }
    return pending.commit();
}

} // namespace PDFs
