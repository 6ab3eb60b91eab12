/*
 * Wraps a poppler document so that callers get page counts, sizes, text and images in Qt types
 * alone. Opening sets the drawing hints and paper colour once, and the later calls rely on them.
 * Each page call fetches its page afresh by zero-based index and turns a missing page into an
 * empty result.
 */
#include "backends/documents/pdfpages.h"

#include "backends/documents/logging.h"
#include "platform/workbudget.h"

#include <poppler-qt6.h>

namespace backends::pdfpages {

// The nested struct shares its name with the library's namespace, hence the leading :: on the
// library's types.
struct Document::Poppler {
    std::unique_ptr<::Poppler::Document> document;
};

Document::Document(std::unique_ptr<Poppler> poppler) : m_poppler(std::move(poppler)) {}

// Defined here because the unique_ptr can only delete Poppler where the struct is complete.
Document::~Document() = default;

std::unique_ptr<Document> Document::open(const QString &path)
{
    std::unique_ptr<::Poppler::Document> document = ::Poppler::Document::load(path);
    if (!document || document->isLocked()) {
        qCWarning(lcDocuments) << "the PDF cannot be opened:" << path;
        return nullptr;
    }
    document->setRenderHint(::Poppler::Document::Antialiasing);
    document->setRenderHint(::Poppler::Document::TextAntialiasing);
    document->setPaperColor(Qt::white);
    // The constructor is private, so make_unique could not call it.
    return std::unique_ptr<Document>(new Document(std::make_unique<Poppler>(Poppler{std::move(document)})));
}

int Document::pageCount() const
{
    return m_poppler->document->numPages();
}

QSizeF Document::pageSize(int index) const
{
    const std::unique_ptr<::Poppler::Page> page = m_poppler->document->page(index);
    return page ? page->pageSizeF() : QSizeF();
}

QString Document::text(int index) const
{
    const std::unique_ptr<::Poppler::Page> page = m_poppler->document->page(index);
    // A null rectangle asks poppler for the whole page.
    return page ? page->text(QRectF()) : QString();
}

std::optional<QImage> Document::render(int index, double dpi) const
{
    const std::unique_ptr<::Poppler::Page> page = m_poppler->document->page(index);
    if (!page)
        return std::nullopt;
    // Drawing stops when the file's time is up (poppler asks between its drawing instructions).
    QImage image = page->renderToImage(dpi, dpi, -1, -1, -1, -1, ::Poppler::Page::Rotate0, nullptr, nullptr,
                                       [](const QVariant &) { return platform::workbudget::expired(); }, QVariant());
    // Asked before the image is looked at, because a drawing that was stopped may still leave a
    // partly drawn image.
    if (platform::workbudget::expired()) {
        qCWarning(lcDocuments) << "the PDF's page" << index + 1 << "was not drawn in the file's time";
        return std::nullopt;
    }
    if (image.isNull()) {
        qCWarning(lcDocuments) << "the PDF's page" << index + 1 << "cannot be drawn";
        return std::nullopt;
    }
    return image;
}

} // namespace backends::pdfpages
