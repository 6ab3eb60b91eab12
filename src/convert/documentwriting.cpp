#include "convert/documents.h"

#include "convert/documenthtml.h"
#include "convert/logging.h"
#include "convert/markdown.h"
#include "convert/officetemp.h"
#include "platform/pendingoutput.h"
#include "platform/papersize.h"

#include <QAbstractTextDocumentLayout>
#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QPainter>
#include <QPdfWriter>
#include <QTextDocument>
#include <QTextDocumentWriter>

namespace Documents {

namespace {

constexpr qreal margin = 72; // points, on every side

// Whole or not at all, and only while the destination is free (see PendingOutput).
bool writeWhole(const QByteArray &bytes, const QString &destination, PendingOutput::Empty empty)
{
    if (!PendingOutput::writeAll(bytes, destination, empty)) {
        qCWarning(lcConvert) << "document: cannot write" << destination;
        return false;
    }
    return true;
}

bool writeText(const QString &text, const QString &destination)
{
    // An empty text is a whole text file.
    return writeWhole(text.toUtf8(), destination, PendingOutput::Empty::isOutput);
}

bool writeOdt(const QTextDocument &document, const QString &destination)
{
    // The ODF writer closes its device when done, before the file can be checked: it writes to memory first.
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    QTextDocumentWriter writer(&buffer, "odf");
    if (!writer.write(&document)) {
        qCWarning(lcConvert) << "document: cannot write OpenDocument text";
        return false;
    }
    return writeWhole(buffer.data(), destination, PendingOutput::Empty::isNoOutput);
}

// DOCX and RTF: the text is written as an OpenDocument file in a private folder, which the office suite
// exports in the target format.
bool writeThroughOffice(const RichText &text, const QString &filter, const QString &destination)
{
    const OfficeTemp temp(QStringLiteral("ondrel-write-"));
    const std::optional<QString> source = temp.folder(QStringLiteral("source"));
    if (!source)
        return false;
    // The suite names what it writes after the source: the destination's own base name keeps its name.
    const QString odt = *source + QLatin1Char('/') + QFileInfo(destination).completeBaseName() + QStringLiteral(".odt");
    if (!writeOdt(text.document(), odt))
        return false;
    const QStringList made = runOffice(temp, QStringLiteral("out"), odt, filter);
    if (made.size() != 1)
        return false;
    return placeFile(made.first(), destination);
}

QString plainCharacters(const RichText &text)
{
    QString plain = text.plainText();
    plain.remove(QChar::ObjectReplacementCharacter);
    return plain;
}

} // namespace

bool write(const RichText &text, const QString &extension, const QString &destination)
{
    // Only a free destination is written: absent, or an empty file that reserved the name.
    if (!PendingOutput::isFree(destination)) {
        qCWarning(lcConvert) << "document: will not replace" << destination;
        return false;
    }
    if (extension == QLatin1String("docx"))
        return writeThroughOffice(text, QStringLiteral("docx:MS Word 2007 XML"), destination);
    if (extension == QLatin1String("rtf"))
        return writeThroughOffice(text, QStringLiteral("rtf:Rich Text Format"), destination);
    if (extension == QLatin1String("odt"))
        return writeOdt(text.document(), destination);
    if (extension == QLatin1String("html"))
        return writeText(DocumentHtml::withEmbeddedImages(text.document())->toHtml(), destination);
    if (extension == QLatin1String("txt"))
        return writeText(plainCharacters(text), destination);
    if (extension == QLatin1String("md"))
        return writeText(Markdown::from(text), destination);
    if (extension == QLatin1String("pdf"))
        return pdf(text, destination);
    qCWarning(lcConvert) << "document: cannot write the format" << extension;
    return false;
}

bool pdf(const RichText &text, const QString &destination)
{
    if (!PendingOutput::isFree(destination)) {
        qCWarning(lcConvert) << "document: will not replace" << destination;
        return false;
    }
    PendingOutput pending(destination);
    QFile file(pending.path());
    if (!pending.isValid() || !file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        qCWarning(lcConvert) << "document: cannot write" << destination << file.errorString();
        return false;
    }
    bool painted = false;
    {
        QPdfWriter writer(&file);
        // One device unit is one point.
        writer.setResolution(72);
        writer.setPageLayout(QPageLayout(platform::defaultPaper(), QPageLayout::Portrait,
                                         QMarginsF(margin, margin, margin, margin), QPageLayout::Point));
        const QSizeF page = writer.pageLayout().paintRect(QPageLayout::Point).size();

        // The text is laid out at the width between the margins and broken into pages of the height between
        // them; lines are never cut by a page's edge.
        std::unique_ptr<QTextDocument> document = text.clone();
        document->documentLayout()->setPaintDevice(&writer);
        document->setDocumentMargin(0);
        document->setPageSize(page);

        QPainter painter;
        if (painter.begin(&writer)) {
            const int pages = qMax(1, document->pageCount());
            for (int i = 0; i < pages; ++i) {
                if (i > 0)
                    writer.newPage();
                const QRectF area(QPointF(0, i * page.height()), page);
                painter.save();
                painter.translate(0, -area.top());
                painter.setClipRect(area);
                QAbstractTextDocumentLayout::PaintContext context;
                context.clip = area;
                document->documentLayout()->draw(&painter, context);
                painter.restore();
            }
            painted = painter.end();
        }
    }
    // Only a whole PDF reaches the destination.
    const bool flushed = !file.isOpen() || file.flush();
    file.close();
    if (!painted || !flushed || !pending.commit()) {
        qCWarning(lcConvert) << "document: cannot write the PDF" << destination << file.errorString();
        return false;
    }
    return QFileInfo::exists(destination);
}

} // namespace Documents
