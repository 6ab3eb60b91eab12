/*
 * Turns a document file into RichText, with the reader chosen by the file's extension. Markdown
 * and HTML end in DocumentHtml::read, while plain text and PDF become unformatted text in a
 * 13-point system font. Whatever no other reader claims is exported to HTML by the office suite
 * and then read like an HTML file. A reader that fails returns nothing, and no state is kept
 * between calls.
 */
#include "convert/documents.h"

#include "backends/documents/pdfpages.h"
#include "convert/pdfpageguard.h"
#include "platform/workbudget.h"

#include "convert/documenthtml.h"
#include "convert/epub.h"
#include "convert/logging.h"
#include "convert/markdown.h"
#include "convert/officetemp.h"

#include <QFile>
#include <QFileInfo>
#include <QFontDatabase>
#include <QStringDecoder>
#include <QTextDocument>


namespace Documents {

namespace {

// Larger text files are read all the same; this only keeps a wrong file (a disk image named .txt) from
// taking all memory.
constexpr qint64 largestText = qint64(512) * 1024 * 1024;

// Takes what follows the last dot, so "notes.v2.MD" gives "md". A name without a dot gives an
// empty string, which read() passes on to the office suite.
QString lowerExtension(const QString &path)
{
    return QFileInfo(path).suffix().toLower();
}

std::optional<QByteArray> bytesOf(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        qCWarning(lcConvert) << "document: cannot open" << path << file.errorString();
        return std::nullopt;
    }
    // Checked before readAll() so that an oversized file is refused without being loaded. A file
    // of exactly 512 MiB still passes.
    if (file.size() > largestText) {
        qCWarning(lcConvert) << "document: too large to read:" << path;
        return std::nullopt;
    }
    return file.readAll();
}

// Strict decoding: one bad sequence, or one cut off at the end, gives nothing. Empty input is
// valid and gives an empty string.
std::optional<QString> utf8(const QByteArray &bytes)
{
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    // decode() returns a lazy object and the conversion to QString does the work, so hasError()
    // means something only after this line. With auto here the check would come too early.
    QString text = decoder.decode(bytes);
    if (decoder.hasError())
        return std::nullopt;
    return text;
}

std::optional<RichText> readMarkdown(const QString &path)
{
    const std::optional<QByteArray> bytes = bytesOf(path);
    if (!bytes)
        return std::nullopt;
    const std::optional<QString> text = utf8(*bytes);
    if (!text) {
        qCWarning(lcConvert) << "document: Markdown that is not UTF-8:" << path;
        return std::nullopt;
    }
    // No base is passed, so images beside the Markdown file are left out.
    return html(Markdown::html(*text));
}

// Fails only when the file cannot be loaded. A lone byte 0xE9 is not valid UTF-8, so the whole
// file is then taken as ISO Latin 1 and that byte becomes "é".
std::optional<RichText> readText(const QString &path)
{
    const std::optional<QByteArray> bytes = bytesOf(path);
    if (!bytes)
        return std::nullopt;
    // ISO Latin 1 takes every byte.
    const QString text = utf8(*bytes).value_or(QString::fromLatin1(*bytes));
    QFont font = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
    font.setPointSizeF(13);
    return RichText::fromPlainText(text, font);
}

std::optional<RichText> readPdf(const QString &path)
{
    const std::unique_ptr<backends::pdfpages::Document> pdf = backends::pdfpages::Document::open(path);
    if (!pdf)
        return std::nullopt;
    const PdfPageGuard guard(path);
    QString text;
    for (int i = 0; i < pdf->pageCount(); ++i) {
        // Running out of budget gives up the whole document; the pages gathered so far are not
        // returned as if they were all of it.
        if (platform::workbudget::expired())
            return std::nullopt;
        // A page the guard refuses is skipped and the later ones are still read.
        if (!guard.mayRead(i))
            continue;
        const QString pageText = pdf->text(i);
        if (pageText.isEmpty())
            continue;
        // The separator goes in only once there is text before it: pages "A", "" and "B" give "A",
        // one blank line, "B".
        if (!text.isEmpty())
            text += QLatin1String("\n\n");
        text += pageText;
    }
    // A PDF of scanned pictures ends here as a failure, whereas an empty text file is a valid
    // empty document.
    if (text.isEmpty()) {
        qCWarning(lcConvert) << "document: no text in the PDF" << path;
        return std::nullopt;
    }
    QFont font = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
    font.setPointSizeF(13);
    return RichText::fromPlainText(text, font);
}

// HTML in the encoding its bytes declare (UTF-8 when they declare none).
QString decodedHtml(const QByteArray &bytes)
{
    // A declared charset that QStringConverter does not support also comes back empty and is read
    // as UTF-8. Unlike utf8(), bad bytes do not fail the read.
    const std::optional<QStringConverter::Encoding> declared = QStringConverter::encodingForHtml(bytes);
    QStringDecoder decoder(declared.value_or(QStringConverter::Utf8));
    return decoder.decode(bytes);
}

std::optional<RichText> readHtmlFile(const QString &path)
{
    const std::optional<QByteArray> bytes = bytesOf(path);
    if (!bytes)
        return std::nullopt;
    const QString folder = QFileInfo(path).absolutePath();
    // The folder is both base and root: "pics/a.png" resolves beside the page, while "../a.png"
    // leads out and is left out.
    return RichText(DocumentHtml::read(decodedHtml(*bytes), folder, folder));
}

// A word-processing document through the office suite: exported as HTML into a private folder and read from
// there, pictures included.
std::optional<RichText> readThroughOffice(const QString &path)
{
    const QString source = officeSource(path).value_or(path);
    // Must live until the return below: the exported page and its pictures lie in this folder, and
    // DocumentHtml::read loads them before it returns.
    const OfficeTemp temp(QStringLiteral("ondrel-read-"));
    if (!temp.valid())
        return std::nullopt;
    const QStringList made = runOffice(temp, QStringLiteral("html"), source, QStringLiteral("html:HTML (StarWriter)"));
    const auto page = std::find_if(made.begin(), made.end(), [](const QString &file) {
        return file.endsWith(QLatin1String(".html"), Qt::CaseInsensitive);
    });
    // Also reached when the export produced nothing, since the list is then empty.
    if (page == made.end())
        return std::nullopt;
    const std::optional<QByteArray> bytes = bytesOf(*page);
    if (!bytes)
        return std::nullopt;
    const QString folder = QFileInfo(*page).absolutePath();
    return RichText(DocumentHtml::read(decodedHtml(*bytes), folder, folder));
}

} // namespace

// For "a.rtfd" this gives "a.rtfd/TXT.rtf" without checking that the inner file exists. A plain
// file with that extension gives nothing.
std::optional<QString> officeSource(const QString &path)
{
    const QString extension = lowerExtension(path);
    // A rich text bundle is a folder that holds the text as TXT.rtf.
    if (extension == QLatin1String("rtfd"))
        return QFileInfo(path).isDir() ? std::optional(path + QStringLiteral("/TXT.rtf")) : std::nullopt;
    if (extension == QLatin1String("docx") || extension == QLatin1String("doc") || extension == QLatin1String("rtf")
        || extension == QLatin1String("odt"))
        return path;
    return std::nullopt;
}

std::optional<RichText> read(const QString &path)
{
    const QString extension = lowerExtension(path);
    if (extension == QLatin1String("md") || extension == QLatin1String("markdown"))
        return readMarkdown(path);
    if (extension == QLatin1String("txt"))
        return readText(path);
    if (extension == QLatin1String("epub"))
        return EPUB::read(path);
    if (extension == QLatin1String("pdf"))
        return readPdf(path);
    if (extension == QLatin1String("html") || extension == QLatin1String("htm"))
        return readHtmlFile(path);
    return readThroughOffice(path);
}

std::optional<RichText> html(const QString &html, const std::optional<QString> &base)
{
    // With no base there is no root either, which shuts out every local file.
    return RichText(DocumentHtml::read(html, base, base));
}

} // namespace Documents
