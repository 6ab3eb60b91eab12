/*
 * Opens PDFs with qpdf, measures the content of their pages and writes them out again: a single
 * page, the whole document without its metadata, or several documents joined. A Document is made
 * by open() or fromBytes() only after qpdf has parsed the input, and its methods work on the QPDF
 * kept in Data. The output goes through write(). Errors qpdf throws are caught and come back as
 * null, none, zero or false.
 */
#include "backends/pictures/pdfrewrite.h"

#include "backends/pictures/logging.h"
#include "backends/pictures/pdfdocument.h"

#include <QFile>

#include <qpdf/Buffer.hh>
#include <qpdf/Pipeline.hh>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFWriter.hh>

#include <cstring>
#include <set>

namespace backends::pdfrewrite {

Document::Document(std::unique_ptr<Data> data) : d(std::move(data)) {}
Document::~Document() = default;

namespace {

// Counts the bytes that pass through it, and stops the decoding (by throwing Enough) past a limit.
class Counter final : public Pipeline {
public:
    // Not derived from std::exception, so handlers for ordinary errors let it pass and
    // contentSize() can tell it from a failure.
    struct Enough {};
    explicit Counter(qint64 most) : Pipeline("counter", nullptr), m_most(most) {}
    void write(unsigned char const *, size_t length) override
    {
        // Counted before the test, so a stopped count is above the limit: with a limit of 1000,
        // pieces of 900 and 200 stop at 1100, while exactly 1000 goes on.
        m_count += qint64(length);
        if (m_count > m_most)
            throw Enough{};
    }
    // Does nothing, so the count runs on from one stream to the next.
    void finish() override {}
    qint64 count() const { return m_count; }

private:
    qint64 m_most;
    qint64 m_count = 0;
};

// Has to run before parsing, as that is when qpdf rebuilds a damaged cross-reference table.
void prepare(QPDF &pdf)
{
    pdf.setSuppressWarnings(true);
    pdf.setAttemptRecovery(true);
}

} // namespace

bool write(QPDF &pdf, const QString &path, bool compact)
{
    try {
        const QByteArray local = QFile::encodeName(path);
        QPDFWriter writer(pdf, local.constData());
        if (compact) {
            // Streams already Flate-compressed are unpacked and compressed anew instead of copied.
            // The generalized level undoes general-purpose filters such as LZW but leaves JPEG
            // data as it is.
            writer.setObjectStreamMode(qpdf_o_generate);
            writer.setCompressStreams(true);
            writer.setRecompressFlate(true);
            writer.setDecodeLevel(qpdf_dl_generalized);
        }
        writer.write();
        return true;
    } catch (const std::exception &error) {
        qCWarning(lcPictures) << "the PDF cannot be written to" << path << ":" << error.what();
        return false;
    }
}

std::unique_ptr<Document> Document::open(const QString &path)
{
    auto data = std::make_unique<Data>();
    try {
        prepare(data->pdf);
        data->pdf.processFile(QFile::encodeName(path).constData());
        // Pages may inherit resources or their size from parent nodes; putting these on the page
        // itself keeps it complete when it is copied alone.
        QPDFPageDocumentHelper(data->pdf).pushInheritedAttributesToPage();
    } catch (const std::exception &error) {
        qCWarning(lcPictures) << "the PDF cannot be read:" << path << ":" << error.what();
        return nullptr;
    }
    return std::unique_ptr<Document>(new Document(std::move(data)));
}

std::unique_ptr<Document> Document::fromBytes(const QByteArray &bytes)
{
    auto data = std::make_unique<Data>();
    // Stored before qpdf gets the pointer, and not to be changed afterwards, because qpdf goes on
    // reading from this memory.
    data->bytes = bytes;
    try {
        prepare(data->pdf);
        data->pdf.processMemoryFile("page", data->bytes.constData(), size_t(data->bytes.size()));
        QPDFPageDocumentHelper(data->pdf).pushInheritedAttributesToPage();
    } catch (const std::exception &error) {
        qCWarning(lcPictures) << "a PDF made in memory cannot be read:" << error.what();
        return nullptr;
    }
    return std::unique_ptr<Document>(new Document(std::move(data)));
}

// Adds up the decoded bytes of the page's content streams and of the forms it uses. A result above
// `most` means only that the limit was passed, not the full size.
std::optional<qint64> Document::contentSize(int index, qint64 most) const
{
    Counter counter(most);
    try {
        std::vector<QPDFPageObjectHelper> pages = QPDFPageDocumentHelper(d->pdf).getAllPages();
        if (index < 0 || size_t(index) >= pages.size())
            return std::nullopt;
        QPDFPageObjectHelper &page = pages[size_t(index)];
        // Stream by stream: qpdf's own piping of a page's contents gathers them all in memory first.
        std::set<QPDFObjGen> seen;
        // insert() reports false for an object already seen, so a repeated stream counts once: 400
        // bytes plus a 300-byte form used twice make 700.
        for (QPDFObjectHandle &stream : page.getPageContents())
            if (stream.isStream() && seen.insert(stream.getObjGen()).second)
                stream.pipeStreamData(&counter, 0, qpdf_dl_generalized);
        // The first argument makes the walk include forms nested inside other forms.
        page.forEachFormXObject(true, [&](QPDFObjectHandle &form, QPDFObjectHandle &, const std::string &) {
            if (seen.insert(form.getObjGen()).second)
                form.pipeStreamData(&counter, 0, qpdf_dl_generalized);
        });
    } catch (const Counter::Enough &) {
        return counter.count();
    } catch (const std::exception &error) {
        qCWarning(lcPictures) << "the PDF's page" << index + 1 << "cannot be read:" << error.what();
        return std::nullopt;
    }
    return counter.count();
}

int Document::pageCount() const
{
    try {
        return int(d->pdf.getAllPages().size());
    } catch (const std::exception &error) {
        qCWarning(lcPictures) << "the PDF's pages cannot be listed:" << error.what();
        return 0;
    }
}

bool Document::writePage(int index, const QString &path) const
{
    try {
        const std::vector<QPDFPageObjectHelper> pages = QPDFPageDocumentHelper(d->pdf).getAllPages();
        if (index < 0 || size_t(index) >= pages.size())
            return false;
        QPDF out;
        out.emptyPDF();
        // False appends at the end. Stream data may still be read from the source document while
        // `out` is written, so that document has to stay open until then.
        QPDFPageDocumentHelper(out).addPage(pages[size_t(index)], false);
        return write(out, path, false);
    } catch (const std::exception &error) {
        qCWarning(lcPictures) << "page" << index + 1 << "cannot be copied:" << error.what();
        return false;
    }
}

bool Document::writeWithoutMetadata(const QString &path)
{
    try {
        // Changes the document held in memory, so later writes from this object lack these entries
        // too. Removing the references is enough, as qpdf writes only objects it can still reach.
        d->pdf.getTrailer().removeKey("/Info");
        d->pdf.getRoot().removeKey("/Metadata");
    } catch (const std::exception &error) {
        qCWarning(lcPictures) << "the metadata cannot be removed:" << error.what();
        return false;
    }
    return write(d->pdf, path, false);
}

bool combine(const QList<const Document *> &documents, const QString &path)
{
    try {
        QPDF out;
        out.emptyPDF();
        QPDFPageDocumentHelper pages(out);
        int count = 0;
        for (const Document *document : documents) {
            for (QPDFPageObjectHelper &page : QPDFPageDocumentHelper(document->d->pdf).getAllPages()) {
                pages.addPage(page, false);
                ++count;
            }
        }
        // With no documents, or none with pages, this returns before a writer exists, so no file
        // is created at `path`.
        if (count == 0)
            return false;
        return write(out, path, false);
    } catch (const std::exception &error) {
        qCWarning(lcPictures) << "the PDFs cannot be combined:" << error.what();
        return false;
    }
}

} // namespace backends::pdfrewrite
