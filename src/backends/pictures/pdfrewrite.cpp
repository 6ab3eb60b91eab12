#include "backends/pictures/pdfrewrite.h"

#include "backends/pictures/logging.h"

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QImageWriter>

#include <qpdf/Buffer.hh>
#include <qpdf/Pipeline.hh>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFWriter.hh>

#include <cmath>
#include <cstring>
#include <set>

namespace backends::pdfrewrite {

struct Document::Data {
    QPDF pdf;
    QByteArray bytes; // a document read from memory keeps its bytes here, as qpdf reads them in place
};

Document::Document(std::unique_ptr<Data> data) : d(std::move(data)) {}
Document::~Document() = default;

namespace {

// Counts the bytes that pass through it, and stops the decoding (by throwing Enough) past a limit.
class Counter final : public Pipeline {
public:
    struct Enough {};
    explicit Counter(qint64 most) : Pipeline("counter", nullptr), m_most(most) {}
    void write(unsigned char const *, size_t length) override
    {
        m_count += qint64(length);
        if (m_count > m_most)
            throw Enough{};
    }
    void finish() override {}
    qint64 count() const { return m_count; }

private:
    qint64 m_most;
    qint64 m_count = 0;
};

void prepare(QPDF &pdf)
{
    pdf.setSuppressWarnings(true);
    pdf.setAttemptRecovery(true);
}

bool write(QPDF &pdf, const QString &path, bool compact)
{
    try {
        const QByteArray local = QFile::encodeName(path);
        QPDFWriter writer(pdf, local.constData());
        if (compact) {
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

// The pixels of an image stream as a picture, when it is a plain 8-bit grey or RGB image; none otherwise.
std::optional<QImage> pixels(QPDFObjectHandle image)
{
    QPDFObjectHandle dict = image.getDict();
    QPDFObjectHandle width = dict.getKey("/Width"), height = dict.getKey("/Height");
    QPDFObjectHandle bits = dict.getKey("/BitsPerComponent");
    if (!width.isInteger() || !height.isInteger() || !bits.isInteger() || bits.getIntValue() != 8)
        return std::nullopt;
    if (dict.getKey("/ImageMask").isBool() && dict.getKey("/ImageMask").getBoolValue())
        return std::nullopt;
    if (dict.hasKey("/Decode") || dict.hasKey("/Mask") || dict.hasKey("/SMaskInData"))
        return std::nullopt;
    QPDFObjectHandle space = dict.getKey("/ColorSpace");
    int components = 0;
    if (space.isNameAndEquals("/DeviceRGB"))
        components = 3;
    else if (space.isNameAndEquals("/DeviceGray"))
        components = 1;
    else if (space.isArray() && space.getArrayNItems() == 2 && space.getArrayItem(0).isNameAndEquals("/ICCBased")) {
        QPDFObjectHandle n = space.getArrayItem(1).isStream() ? space.getArrayItem(1).getDict().getKey("/N") : QPDFObjectHandle();
        if (n.isInteger() && (n.getIntValue() == 1 || n.getIntValue() == 3))
            components = int(n.getIntValue());
    }
    if (components == 0)
        return std::nullopt;
    const long long w = width.getIntValue(), h = height.getIntValue();
    if (w <= 0 || h <= 0 || w * h > 100'000'000)
        return std::nullopt;
    const std::shared_ptr<Buffer> data = image.getStreamData(qpdf_dl_all);
    if (!data || data->getSize() != size_t(w * h * components))
        return std::nullopt;
    QImage picture(int(w), int(h), components == 3 ? QImage::Format_RGB888 : QImage::Format_Grayscale8);
    if (picture.isNull())
        return std::nullopt;
    const size_t row = size_t(w) * size_t(components);
    for (int y = 0; y < int(h); ++y)
        std::memcpy(picture.scanLine(y), data->getBuffer() + size_t(y) * row, row);
    return picture;
}

} // namespace

std::unique_ptr<Document> Document::open(const QString &path)
{
    auto data = std::make_unique<Data>();
    try {
        prepare(data->pdf);
        data->pdf.processFile(QFile::encodeName(path).constData());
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
        for (QPDFObjectHandle &stream : page.getPageContents())
            if (stream.isStream() && seen.insert(stream.getObjGen()).second)
                stream.pipeStreamData(&counter, 0, qpdf_dl_generalized);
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
        d->pdf.getTrailer().removeKey("/Info");
        d->pdf.getRoot().removeKey("/Metadata");
    } catch (const std::exception &error) {
        qCWarning(lcPictures) << "the metadata cannot be removed:" << error.what();
        return false;
    }
    return write(d->pdf, path, false);
}

bool Document::writeSmaller(const QString &path, int longest, double quality)
{
    try {
        // Soft masks are left as they are: a lossy mask frays the edges it draws.
        std::set<QPDFObjGen> masks;
        std::vector<QPDFObjectHandle> objects = d->pdf.getAllObjects();
        for (QPDFObjectHandle &object : objects)
            if (object.isStream() && object.getDict().getKey("/SMask").isStream())
                masks.insert(object.getDict().getKey("/SMask").getObjGen());
        for (QPDFObjectHandle &object : objects) {
            if (!object.isStream() || masks.count(object.getObjGen()) > 0)
                continue;
            QPDFObjectHandle dict = object.getDict();
            if (!dict.getKey("/Subtype").isNameAndEquals("/Image"))
                continue;
            std::optional<QImage> picture = pixels(object);
            if (!picture)
                continue;
            if (std::max(picture->width(), picture->height()) > longest)
                *picture = picture->scaled(longest, longest, Qt::KeepAspectRatio, Qt::SmoothTransformation);
            QByteArray jpeg;
            QBuffer buffer(&jpeg);
            buffer.open(QIODevice::WriteOnly);
            QImageWriter writer(&buffer, "jpeg");
            writer.setQuality(int(std::lround(quality * 100)));
            if (!writer.write(*picture))
                continue;
            const std::shared_ptr<Buffer> raw = object.getRawStreamData();
            if (!raw || size_t(jpeg.size()) >= raw->getSize())
                continue;
            auto replacement = std::make_shared<Buffer>(size_t(jpeg.size()));
            std::memcpy(replacement->getBuffer(), jpeg.constData(), size_t(jpeg.size()));
            object.replaceStreamData(replacement, QPDFObjectHandle::newName("/DCTDecode"), QPDFObjectHandle::newNull());
            dict.replaceKey("/Width", QPDFObjectHandle::newInteger(picture->width()));
            dict.replaceKey("/Height", QPDFObjectHandle::newInteger(picture->height()));
            dict.removeKey("/DecodeParms");
        }
    } catch (const std::exception &error) {
        qCWarning(lcPictures) << "the PDF's pictures cannot be recompressed:" << error.what();
        return false;
    }
    return write(d->pdf, path, true);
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
        if (count == 0)
            return false;
        return write(out, path, false);
    } catch (const std::exception &error) {
        qCWarning(lcPictures) << "the PDFs cannot be combined:" << error.what();
        return false;
    }
}

} // namespace backends::pdfrewrite
