/*
 * Writes the small input files of the conversion tests: raw bytes, a PNG, ZIP archives, EPUB books
 * and PDFs. writeEpub composes the container and package XML in memory and leaves the archive
 * itself to writeZip. Failures show in the return value, as an empty path or false; read gives
 * empty bytes for an unreadable file just as for an empty one.
 */
#include "convertfixtures.h"

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QPdfWriter>

#include <zip.h>

namespace fixtures {

QString write(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    // A short write counts as a failure too.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        return {};
    return path;
}

QByteArray read(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QByteArray png(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Qt::red);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

bool writeZip(const QString &path, const QList<ZipEntry> &entries)
{
    int error = 0;
    // ZIP_TRUNCATE drops what an existing file at this path holds, so entries of an earlier
    // archive do not mix with the new ones.
    zip_t *archive = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    if (!archive)
        return false;
    for (const ZipEntry &entry : entries) {
        // libzip reads the buffer when the archive is closed: it keeps its own copy.
        void *copy = malloc(size_t(qMax<qsizetype>(1, entry.bytes.size())));
        // An empty entry still gets a one-byte block, because malloc(0) may return null.
        memcpy(copy, entry.bytes.constData(), size_t(entry.bytes.size()));
        // The last argument hands the copy to libzip, which releases it with free(); that is why
        // it comes from malloc.
        zip_source_t *source = zip_source_buffer(archive, copy, zip_uint64_t(entry.bytes.size()), 1);
        const zip_int64_t index = zip_file_add(archive, entry.name.toUtf8().constData(), source, ZIP_FL_ENC_UTF_8);
        // A source that was not added still belongs to the caller, so it is freed here before the
        // archive is dropped unwritten.
        if (index < 0) {
            zip_source_free(source);
            zip_discard(archive);
            return false;
        }
        // Stored, so that the mimetype entry comes first and plain.
        zip_set_file_compression(archive, zip_uint64_t(index), ZIP_CM_STORE, 0);
        // The octal modes are a symbolic link and a regular file. Unix modes sit in the upper 16
        // bits of the attributes: 0100644 is 0x81A4 and becomes 0x81A40000.
        const zip_uint32_t mode = entry.link ? 0120777 : 0100644;
        zip_file_set_external_attributes(archive, zip_uint64_t(index), 0, ZIP_OPSYS_UNIX, mode << 16);
    }
    return zip_close(archive) == 0;
}

bool writeEpub(const QString &path, const Book &book)
{
    QList<ZipEntry> entries{
        {QStringLiteral("mimetype"), "application/epub+zip"},
        {QStringLiteral("META-INF/container.xml"),
         "<?xml version=\"1.0\"?><container version=\"1.0\" xmlns=\"urn:oasis:names:tc:opendocument:xmlns:container\">"
         "<rootfiles><rootfile full-path=\"" + book.package.toUtf8() + "\" media-type=\"application/oebps-package+xml\"/>"
         "</rootfiles></container>"},
    };
    QByteArray opf = "<?xml version=\"1.0\"?><package xmlns=\"http://www.idpf.org/2007/opf\" version=\"3.0\"><manifest>";
    // Ids and hrefs go in unescaped, so they must already be valid attribute text. An href is
    // relative to the package's folder: with the default package, "a.xhtml" means the entry
    // "OEBPS/a.xhtml".
    for (const auto &[id, href] : book.manifest)
        opf += "<item id=\"" + id.toUtf8() + "\" href=\"" + href.toUtf8() + "\" media-type=\"application/xhtml+xml\"/>";
    opf += "</manifest><spine>";
    for (const QString &id : book.spine)
        opf += "<itemref idref=\"" + id.toUtf8() + "\"/>";
    opf += "</spine></package>";
    entries.append({book.package, opf});
    entries += book.files;
    return writeZip(path, entries);
}

bool writePdf(const QString &path, const QStringList &pages)
{
    QPdfWriter writer(path);
    QPainter painter;
    if (!painter.begin(&writer))
        return false;
    for (qsizetype i = 0; i < pages.size(); ++i) {
        // The writer starts with a page open, so three texts need two new pages.
        if (i > 0)
            writer.newPage();
        if (!pages[i].isEmpty())
            painter.drawText(QPointF(500, 1000), pages[i]);
    }
    return painter.end();
}

} // namespace fixtures
