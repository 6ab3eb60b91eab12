/*
 * Builds text documents from HTML whose pictures and style sheets come only from data URLs or from
 * files below one root folder. read() parses the HTML into a ConfinedDocument, whose
 * loadResource() answers each request through fetch(), then drops the pictures that did not load.
 * The other functions work on a finished document: they list its picture names, copy the pictures
 * to another document, or make a copy with the pictures written into their own names as data URLs.
 * All of them find pictures through imageRuns().
 */
#include "convert/documenthtml.h"

#include "convert/htmlnesting.h"
#include "convert/logging.h"
#include "convert/textformats.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QFontDatabase>
#include <QImage>
#include <QImageReader>
#include <QSet>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QUrl>

namespace DocumentHtml {

namespace {

// The size text takes where the HTML gives none.
constexpr qreal defaultPointSize = 12;
// Larger files are no picture or style sheet a document needs.
constexpr qint64 largestResource = 64 * 1024 * 1024;

// Expects a URL that begins with "data:", whose five characters are skipped. In
// "data:text/plain;base64,SGk=" the header is "text/plain;base64" and the payload decodes to "Hi".
// Percent escapes are undone before the base64, as characters such as '=' may be escaped in a URL.
std::optional<QByteArray> dataUrlBytes(const QString &url)
{
    const qsizetype comma = url.indexOf(u',');
    if (comma < 0)
        return std::nullopt;
    const QString header = url.mid(5, comma - 5);
    const QByteArray payload = url.mid(comma + 1).toLatin1();
    if (header.endsWith(QLatin1String(";base64"), Qt::CaseInsensitive)) {
        QByteArray::FromBase64Result decoded = QByteArray::fromBase64Encoding(
            QByteArray::fromPercentEncoding(payload), QByteArray::AbortOnBase64DecodingErrors);
        if (!decoded)
            return std::nullopt;
        return *decoded;
    }
    return QByteArray::fromPercentEncoding(payload);
}

// The base folder is where relative names start; the root is the folder that files must lie in.
// The two may differ, so a document in a subfolder can use files elsewhere below the root.
class ConfinedDocument final : public QTextDocument {
public:
    // The canonical path is empty when the root does not exist, and fetch() then reads no file,
    // just as when no root is given.
    ConfinedDocument(std::optional<QString> base, std::optional<QString> root)
        : m_base(std::move(base)), m_root(root ? QFileInfo(*root).canonicalFilePath() : QString())
    {
    }

protected:
    QVariant loadResource(int type, const QUrl &name) override
    {
        const std::optional<QByteArray> bytes = fetch(name);
        if (!bytes)
            return {};
        QVariant value;
        if (type == QTextDocument::ImageResource) {
            QBuffer buffer;
            buffer.setData(*bytes);
            QImageReader reader(&buffer);
            // Applies the orientation stored in the picture, such as a camera's rotation.
            reader.setAutoTransform(true);
            const QImage image = reader.read();
            if (image.isNull())
                return {};
            value = image;
        } else if (type == QTextDocument::StyleSheetResource) {
            value = QString::fromUtf8(*bytes);
        } else {
            value = *bytes;
        }
        // Stored under its name, so that later requests find it without reading and decoding it
        // again.
        addResource(type, name, value);
        return value;
    }

private:
    std::optional<QByteArray> fetch(const QUrl &name) const
    {
        const QString scheme = name.scheme().toLower();
        if (scheme == QLatin1String("data"))
            return dataUrlBytes(name.toString(QUrl::FullyEncoded));
        // Web addresses and every other scheme: nothing leaves this machine for a document.
        if (!scheme.isEmpty() && scheme != QLatin1String("file"))
            return std::nullopt;
        if (m_root.isEmpty() || !m_base)
            return std::nullopt;
        const QString path = scheme.isEmpty() ? QFileInfo(*m_base + QLatin1Char('/') + name.path()).absoluteFilePath()
                                              : name.toLocalFile();
        const QFileInfo info(path);
        // The canonical path has links and ".." resolved, so the comparison sees where the file
        // really lies; it is empty for a missing file. The added slash matters: with the root
        // "/a/doc", the file "/a/doc2/x.png" does not match.
        const QString real = info.canonicalFilePath();
        if (real.isEmpty() || !real.startsWith(m_root + QLatin1Char('/'))) {
            qCWarning(lcConvert) << "document: left out a resource outside its folder:" << name.toString();
            return std::nullopt;
        }
        if (!QFileInfo(real).isFile() || QFileInfo(real).size() > largestResource)
            return std::nullopt;
        QFile file(real);
        if (!file.open(QIODevice::ReadOnly))
            return std::nullopt;
        return file.readAll();
    }

    std::optional<QString> m_base;
    QString m_root;
};

struct ImageRun {
    int position;
    QString name;
};

// Gives one entry per picture in document order. A fragment at position 10 with length 3 yields
// 10, 11 and 12.
QList<ImageRun> imageRuns(const QTextDocument &document)
{
    QList<ImageRun> runs;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            if (!fragment.charFormat().isImageFormat())
                continue;
            const QString name = fragment.charFormat().toImageFormat().name();
            // One fragment may hold several pictures of the same format in a row.
            for (int i = 0; i < fragment.length(); ++i)
                runs.append({fragment.position() + i, name});
        }
    }
    return runs;
}

} // namespace

std::unique_ptr<QTextDocument> read(const QString &html, const std::optional<QString> &base,
                                    const std::optional<QString> &root)
{
    auto document = std::make_unique<ConfinedDocument>(base, root);
    QFont font = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
    font.setPointSizeF(defaultPointSize);
    document->setDefaultFont(font);
    document->setHtml(HtmlNesting::capped(html));

    // Every picture is loaded now; the ones that cannot be are taken out, from the end so that the earlier
    // positions stay put.
    const QList<ImageRun> runs = imageRuns(*document);
    QTextCursor cursor(document.get());
    for (auto it = runs.crbegin(); it != runs.crend(); ++it) {
        // Goes through loadResource() when the picture is not stored yet.
        const QVariant image = document->resource(QTextDocument::ImageResource, QUrl(it->name));
        if (image.isValid() && !image.isNull())
            continue;
        cursor.setPosition(it->position);
        cursor.setPosition(it->position + 1, QTextCursor::KeepAnchor);
        cursor.removeSelectedText();
    }
    TextFormats::fixSizes(*document);
    return document;
}

// Each name is given once, in the order of its first appearance.
QStringList imageNames(const QTextDocument &document)
{
    QStringList names;
    QSet<QString> seen;
    for (const ImageRun &run : imageRuns(document)) {
        if (!seen.contains(run.name)) {
            seen.insert(run.name);
            names.append(run.name);
        }
    }
    return names;
}

void copyImages(const QTextDocument &from, QTextDocument &to)
{
    for (const QString &name : imageNames(from)) {
        const QVariant image = from.resource(QTextDocument::ImageResource, QUrl(name));
        if (image.isValid())
            to.addResource(QTextDocument::ImageResource, QUrl(name), image);
    }
}

std::unique_ptr<QTextDocument> withEmbeddedImages(const QTextDocument &document)
{
    std::unique_ptr<QTextDocument> copy(document.clone());
    // The clone is a plain QTextDocument without the loading rules of ConfinedDocument, so it is
    // handed the pictures already loaded.
    copyImages(document, *copy);
    QTextCursor cursor(copy.get());
    // The loop changes formats but no text, so the positions collected at the start stay valid in
    // forward order.
    for (const ImageRun &run : imageRuns(*copy)) {
        if (run.name.startsWith(QLatin1String("data:"), Qt::CaseInsensitive))
            continue;
        const QVariant resource = copy->resource(QTextDocument::ImageResource, QUrl(run.name));
        const QImage image = resource.value<QImage>();
        if (image.isNull())
            continue;
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "PNG");
        const QString url = QStringLiteral("data:image/png;base64,") + QString::fromLatin1(png.toBase64());
        copy->addResource(QTextDocument::ImageResource, QUrl(url), image);
        cursor.setPosition(run.position);
        cursor.setPosition(run.position + 1, QTextCursor::KeepAnchor);
        // Starts from the picture's present format, so its width, height and other properties stay
        // and only the name changes.
        QTextImageFormat format = cursor.charFormat().toImageFormat();
        format.setName(url);
        cursor.setCharFormat(format);
    }
    return copy;
}

} // namespace DocumentHtml
