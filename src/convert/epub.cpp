#include "convert/epub.h"

#include "convert/documenthtml.h"
#include "backends/archive/epubunpack.h"
#include "convert/logging.h"
#include "convert/officetemp.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>
#include <QStringDecoder>
#include <QTextDocument>
#include <QUrl>

namespace EPUB {

namespace {

// A chapter larger than the unpacking takes is no chapter of a book (the longest novels are a few megabytes in
// all) but a file made to fill memory: it is left out. All chapters together are held to this many characters.
constexpr qint64 largestBook = qint64(32) << 20;

std::optional<QString> readUtf8(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    if (file.size() > EpubUnpack::largestText) {
        qCWarning(lcConvert) << "epub: left out a part of" << file.size() << "bytes:" << QFileInfo(path).fileName();
        return std::nullopt;
    }
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = decoder.decode(file.readAll());
    if (decoder.hasError())
        return std::nullopt;
    return text;
}

// Capture group 1 of the first match (the whole match for a pattern without groups); nothing without a match.
std::optional<QString> firstCapture(const QString &pattern, const QString &text)
{
    const QRegularExpression expression(pattern);
    const QRegularExpressionMatch match = expression.match(text);
    if (!match.hasMatch())
        return std::nullopt;
    return expression.captureCount() >= 1 ? match.captured(1) : match.captured(0);
}

// The real path of `relative` under `folder` when it lies inside `root` (itself a real path); nothing when it
// does not exist or leads out.
std::optional<QString> inside(const QString &root, const QString &folder, const QString &relative)
{
    const QString real = QFileInfo(folder + QLatin1Char('/') + relative).canonicalFilePath();
    if (real.isEmpty() || !real.startsWith(root + QLatin1Char('/')))
        return std::nullopt;
    return real;
}

// Percent escapes decoded; nothing when they do not decode to UTF-8.
std::optional<QString> percentDecoded(const QString &href)
{
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = decoder.decode(QByteArray::fromPercentEncoding(href.toUtf8()));
    if (decoder.hasError())
        return std::nullopt;
    return text;
}

std::optional<RichText> readUnpacked(const QString &root)
{
    const std::optional<QString> container = readUtf8(root + QStringLiteral("/META-INF/container.xml"));
    if (!container) {
        qCWarning(lcConvert) << "epub: no readable container";
        return std::nullopt;
    }
    const std::optional<QString> packagePath = firstCapture(QStringLiteral("full-path=\"([^\"]+)\""), *container);
    if (!packagePath) {
        qCWarning(lcConvert) << "epub: the container names no package";
        return std::nullopt;
    }
    const std::optional<QString> packageFile = inside(root, root, *packagePath);
    const std::optional<QString> package = packageFile ? readUtf8(*packageFile) : std::nullopt;
    if (!package) {
        qCWarning(lcConvert) << "epub: no readable package at" << *packagePath;
        return std::nullopt;
    }

    QHash<QString, QString> manifest;
    for (const QString &item : all(QStringLiteral("<item\\b[^>]*>"), *package)) {
        const std::optional<QString> id = firstCapture(QStringLiteral("\\bid=\"([^\"]+)\""), item);
        const std::optional<QString> href = firstCapture(QStringLiteral("\\bhref=\"([^\"]+)\""), item);
        if (id && href)
            manifest.insert(*id, *href);
    }
    QStringList spine;
    for (const QString &itemref : all(QStringLiteral("<itemref\\b[^>]*>"), *package)) {
        if (const std::optional<QString> idref = firstCapture(QStringLiteral("\\bidref=\"([^\"]+)\""), itemref))
            spine.append(*idref);
    }

    const QString base = QFileInfo(*packageFile).absolutePath();
    const QRegularExpression body(QStringLiteral("(?s)<body[^>]*>(.*)</body>"));
    const QRegularExpression localSource(QStringLiteral("src=\"(?!https?:)"));
    QStringList chapters;
    qint64 total = 0;
    for (const QString &id : spine) {
        const auto href = manifest.constFind(id);
        if (href == manifest.constEnd())
            continue;
        const std::optional<QString> path = percentDecoded(*href);
        if (!path)
            continue;
        // A chapter is read only from inside the book.
        const std::optional<QString> file = inside(root, base, *path);
        if (!file) {
            qCWarning(lcConvert) << "epub: left out a chapter outside the book:" << *href;
            continue;
        }
        const std::optional<QString> text = readUtf8(*file);
        if (!text)
            continue;
        const QRegularExpressionMatch match = body.match(*text);
        QString chapter = match.hasMatch() ? match.captured(1) : *text;
        // Sources relative to the chapter's folder are made relative to the package's folder, where the
        // combined text is resolved.
        const qsizetype slash = path->lastIndexOf(u'/');
        if (slash > 0)
            chapter.replace(localSource, QStringLiteral("src=\"") + path->left(slash) + u'/');
        total += chapter.size();
        if (total > largestBook) {
            qCWarning(lcConvert) << "epub: the chapters pass" << largestBook << "characters; the rest is left out";
            break;
        }
        chapters.append(chapter);
    }
    if (chapters.isEmpty()) {
        qCWarning(lcConvert) << "epub: no readable chapter";
        return std::nullopt;
    }

    const QString combined = QStringLiteral("<html><head><meta charset=\"utf-8\"></head><body>")
        + chapters.join(QLatin1String("<hr>")) + QStringLiteral("</body></html>");
    chapters.clear();
    // Pictures come from inside the book only, and are loaded before its folder goes.
    return RichText(DocumentHtml::read(combined, base, root));
}

} // namespace

QStringList all(const QString &pattern, const QString &text)
{
    const QRegularExpression expression(pattern);
    if (!expression.isValid())
        return {};
    QStringList matches;
    for (const QRegularExpressionMatch &match : expression.globalMatch(text))
        matches.append(match.captured(0));
    return matches;
}

std::optional<RichText> read(const QString &path)
{
    const OfficeTemp folder(QStringLiteral("ondrel-epub-"));
    if (!folder.valid())
        return std::nullopt;
    if (!EpubUnpack::unpack(path, folder.path()))
        return std::nullopt;
    const QString root = QFileInfo(folder.path()).canonicalFilePath();
    return readUnpacked(root);
}

} // namespace EPUB
