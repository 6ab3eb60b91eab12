#include "dropchild/pdfreading.h"

#include "backends/documents/pdfpages.h"
#include "convert/pdfpageguard.h"
#include "drop/naming.h"
#include "dropchild/imagevision.h"
#include "dropchild/logging.h"
#include "dropchild/pdfs.h"
#include "platform/workbudget.h"

#include <cmath>
#include <memory>

namespace PDFs {

namespace {

// Pages are rendered at twice their size in points.
constexpr double renderScale = 2;
// A page larger than this many pixels at that scale is rendered smaller, to this many.
constexpr double mostPagePixels = 64'000'000;
constexpr int textPages = 20;

using Pages = backends::pdfpages::Document;

// The page on white, twice its size in points; none when it has no size or cannot be drawn.
std::optional<QImage> render(const Pages &document, int index)
{
    const QSizeF points = document.pageSize(index);
    if (points.width() <= 0 || points.height() <= 0)
        return std::nullopt;
    double scale = renderScale;
    const double pixels = points.width() * points.height() * scale * scale;
    if (pixels > mostPagePixels)
        scale *= std::sqrt(mostPagePixels / pixels);
    const std::optional<QImage> image = document.render(index, 72 * scale);
    if (!image)
        return std::nullopt;
    return image->convertToFormat(QImage::Format_RGB32);
}

} // namespace

QStringList pages(const QString &pdf, const QString &name, const QString &folder, ImageFiles::Format format)
{
    const std::unique_ptr<Pages> document = Pages::open(pdf);
    if (!document)
        return {};
    const PdfPageGuard guard(pdf);
    const bool jpeg = format == ImageFiles::Format::jpeg;
    QStringList written;
    for (int n = 1; n <= document->pageCount(); ++n) {
        if (platform::workbudget::expired()) {
            // The file fails whole: the pages made of it so far go too.
            qCWarning(lcDropChild) << "the PDF's time is up at page" << n << "; its pages are not kept:" << pdf;
            for (const QString &page : std::as_const(written))
                DropNaming::removeWithLeftovers(page);
            return {};
        }
        if (!guard.mayRead(n - 1))
            continue;
        const std::optional<QImage> image = render(*document, n - 1);
        if (!image)
            continue;
        DropNaming::Output output(pageName(name, n), std::nullopt, jpeg ? QStringLiteral("jpg") : QStringLiteral("png"), folder);
        const std::optional<QByteArray> bytes = ImageFiles::encode(*image, format, jpeg ? 0.9 : 1.0);
        if (const std::optional<QString> made = output.keep(bytes && DropNaming::write(*bytes, output.path())))
            written << *made;
    }
    return written;
}

QString text(const QString &pdf, const std::function<void(double)> &progress)
{
    const std::unique_ptr<Pages> document = Pages::open(pdf);
    if (!document)
        return {};
    const PdfPageGuard guard(pdf);
    QStringList texts;
    for (int i = 0; i < document->pageCount(); ++i) {
        if (platform::workbudget::expired())
            return {};
        if (guard.mayRead(i))
            texts << document->text(i);
    }
    const QString whole = texts.join(QLatin1Char('\n')).trimmed();
    if (!whole.isEmpty())
        return whole;
    // No text layer (a scan): recognise what the first pages show.
    QStringList recognised;
    const int pages = std::min(document->pageCount(), textPages);
    for (int i = 0; i < pages; ++i) {
        const auto page = [&](double p) {
            if (progress)
                progress((i + std::clamp(p, 0.0, 1.0)) / pages);
        };
        if (!guard.mayRead(i))
            continue;
        if (const std::optional<QImage> image = render(*document, i))
            recognised << Images::text(*image, page);
        page(1);
    }
    if (platform::workbudget::expired())
        return {};
    const QString found = recognised.join(QStringLiteral("\n\n"));
    return found.trimmed().isEmpty() ? QString() : found;
}

} // namespace PDFs
