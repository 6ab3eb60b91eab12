/*
 * Decides page by page whether a PDF may be read, from the time left and the size of the page's
 * instructions.
 */
#include "convert/pdfpageguard.h"

#include "backends/pictures/pdfrewrite.h"
#include "convert/logging.h"
#include "platform/workbudget.h"

PdfPageGuard::PdfPageGuard(const QString &path) : m_instructions(backends::pdfrewrite::Document::open(path)) {}

PdfPageGuard::~PdfPageGuard() = default;

bool PdfPageGuard::mayRead(int index) const
{
    if (platform::workbudget::expired()) {
        qCWarning(lcConvert) << "the PDF's time is up at page" << index + 1;
        return false;
    }
    if (!m_instructions)
        return true;
    const std::optional<qint64> size = m_instructions->contentSize(index, mostInstructions);
    // A page of exactly 67108864 bytes (64 MiB) passes, one byte more is refused; a page whose
    // size cannot be told passes too.
    if (size && *size > mostInstructions) {
        qCWarning(lcConvert) << "the PDF's page" << index + 1 << "has more than" << mostInstructions
                             << "bytes of drawing instructions; left out";
        return false;
    }
    return true;
}
