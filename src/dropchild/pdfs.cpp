#include "dropchild/pdfs.h"

#include "backends/documents/pdfpages.h"
#include "convert/pdfpageguard.h"

#include "platform/pendingoutput.h"
#include "drop/availability.h"
#include "dropchild/images.h"
#include "dropchild/logging.h"
#include "drop/naming.h"
#include "backends/pictures/pdfrewrite.h"
#include "platform/workbudget.h"
#include "ring/localization.h"

#include <QBuffer>
#include <QFileInfo>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>


#include <cmath>
#include <memory>

namespace PDFs {

namespace {

using backends::pdfrewrite::Document;

// Pages are rendered at twice their size in points.
constexpr double renderScale = 2;
// A page larger than this many pixels at that scale is rendered smaller, to this many.
constexpr double mostPagePixels = 64'000'000;
constexpr int textPages = 20;

// Pictures in a smaller copy: the longest side for a screen, and the JPEG quality.
constexpr int screenSide = 1600;
constexpr double screenQuality = 0.75;

bool isPdf(const QString &file)
{
    const std::optional<QMimeType> type = Availability::type(file);
    return type && Availability::conforms(*type, QStringLiteral("application/pdf"));
}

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

QString pageName(const QString &name, int number)
{
    return L(QStringLiteral("%@ page %@"), name, number);
}

// One picture as a PDF page of as many points as it has pixels.
std::optional<QByteArray> picturePage(const QImage &image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    {
        QPdfWriter writer(&buffer);
        writer.setResolution(72);
        writer.setPageMargins(QMarginsF(0, 0, 0, 0));
        if (!writer.setPageSize(QPageSize(QSizeF(image.size()), QPageSize::Point, QString(), QPageSize::ExactMatch)))
            return std::nullopt;
        QPainter painter;
        if (!painter.begin(&writer))
            return std::nullopt;
        painter.drawImage(QRect(QPoint(0, 0), image.size()), image);
        painter.end();
    }
    return bytes;
}

bool commitIf(PendingOutput &pending, bool made)
{
    return made && pending.commit();
}

} // namespace

bool combine(const QStringList &files, const QString &destination)
{
    std::vector<std::unique_ptr<Document>> documents;
    for (const QString &file : files) {
        std::unique_ptr<Document> document;
        if (isPdf(file))
            document = Document::open(file);
        if (!document) {
            const std::optional<QImage> image = Images::upright(file);
            if (!image) {
                qCWarning(lcDropChild) << "neither a PDF nor a picture, left out:" << file;
                continue;
            }
            if (const std::optional<QByteArray> page = picturePage(*image))
                document = Document::fromBytes(*page);
        }
        if (document)
            documents.push_back(std::move(document));
    }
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
    for (int n = 1; n <= document->pageCount(); ++n) {
        DropNaming::Output output(pageName(name, n), std::nullopt, QStringLiteral("pdf"), folder);
        PendingOutput pending(output.path());
        if (const std::optional<QString> made = output.keep(pending.isValid() && commitIf(pending, document->writePage(n - 1, pending.path()))))
            written << *made;
    }
    return written;
}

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

bool withoutMetadata(const QString &pdf, const QString &destination)
{
    const std::unique_ptr<Document> document = Document::open(pdf);
    if (!document)
        return false;
    PendingOutput pending(destination);
    return pending.isValid() && commitIf(pending, document->writeWithoutMetadata(pending.path()));
}

} // namespace PDFs
