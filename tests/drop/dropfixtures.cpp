/*
 * Makes the input files for the drop-action tests, runs the drop-action child on them and reads
 * the results back. Ordinary files come from Qt, exiv2 and qpdf, while files with false headers or
 * extreme contents are put together from bytes or with libzip. Where a maker detects a failure it
 * returns an empty path or false, and the readers return nullopt; exceptions from exiv2 and qpdf
 * are caught and logged here. runChild builds its command line with childArguments and feeds the
 * child's output to a ChildReport to fill a Run.
 */
#include "dropfixtures.h"

#include "backends/pictures/heifcodec.h"
#include "drop/reportfile.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageWriter>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QProcess>
#include <QRandomGenerator>

#include <exiv2/exiv2.hpp>
#include <poppler-qt6.h>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFWriter.hh>
#include <zip.h>

#include <cstring>

namespace dropfixtures {

QImage quarters(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    // A new QImage has undefined pixels, so the whole area is filled before the red quarter is
    // drawn.
    image.fill(QColor(20, 40, 230));
    // The painter is a temporary and ends with this statement, before the image is returned.
    // Halves are rounded down: a width of 5 gives two red columns.
    QPainter(&image).fillRect(0, 0, width / 2, height / 2, QColor(230, 20, 20));
    return image;
}

QImage words(const QString &text, int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    QFont font(QStringLiteral("DejaVu Sans"));
    // The text scales with the height only: the default of 160 gives 53 pixels. A long text needs
    // a larger width.
    font.setPixelSize(height / 3);
    painter.setFont(font);
    painter.setPen(Qt::black);
    painter.drawText(image.rect(), Qt::AlignCenter, text);
    return image;
}

QImage subject(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    // A fixed seed gives the same texture on every run.
    QRandomGenerator random(7);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            // 0 to 11, added alike to all three channels, so the tint hardly changes and the
            // largest value is 236, below the limit of 255.
            const int grain = int(random.bounded(12));
            image.setPixel(x, y, qRgb(200 + grain, 215 + grain, 225 + grain));
        }
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(QColor(200, 30, 30));
    painter.setPen(Qt::NoPen);
    // A quarter of the shorter side keeps the disc inside the picture: 240 × 180 gives a radius of
    // 45 around (120, 90).
    const int r = std::min(width, height) / 4;
    painter.drawEllipse(QPoint(width / 2, height / 2), r, r);
    return image;
}

QString writeImage(const QString &path, const QImage &image, const char *format, int quality)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    // HEIC goes through the program's own codec instead of QImageWriter.
    if (qstrcmp(format, "heic") == 0) {
        const std::optional<QByteArray> bytes = backends::heif::write(image, backends::heif::Codec::hevc, quality, {}, {});
        QFile file(path);
        // The order matters: the bytes are dereferenced only once encoding has succeeded. A short
        // write counts as a failure too.
        if (!bytes || !file.open(QIODevice::WriteOnly) || file.write(*bytes) != bytes->size())
            return {};
        return path;
    }
    QImageWriter writer(path, format);
    writer.setQuality(quality);
    return writer.write(image) ? path : QString();
}

bool tag(const QString &path, int orientation, bool place)
{
    try {
        auto image = Exiv2::ImageFactory::open(QFile::encodeName(path).toStdString());
        image->readMetadata();
        // This is a copy, as are the XMP and IPTC data below. Changes reach the image through the
        // set calls and the file through writeMetadata; reading first keeps the tags already
        // there.
        Exiv2::ExifData exif = image->exifData();
        exif["Exif.Image.Make"] = "Ondrel Test Camera";
        // 0 leaves the orientation as it was and does not remove one. The 16-bit type matters,
        // since exiv2 derives the stored Exif type from it.
        if (orientation)
            exif["Exif.Image.Orientation"] = uint16_t(orientation);
        Exiv2::XmpData xmp = image->xmpData();
        Exiv2::IptcData iptc = image->iptcData();
        if (place) {
            exif["Exif.GPSInfo.GPSVersionID"] = "2 2 0 0";
            exif["Exif.GPSInfo.GPSLatitudeRef"] = "N";
            // The empty value fixes the type as unsigned rational, and the text is then parsed as
            // degrees, minutes and seconds.
            exif["Exif.GPSInfo.GPSLatitude"] = Exiv2::URationalValue();
            exif["Exif.GPSInfo.GPSLatitude"].setValue("48/1 51/1 29/1");
            exif["Exif.GPSInfo.GPSLongitudeRef"] = "E";
            exif["Exif.GPSInfo.GPSLongitude"].setValue("2/1 17/1 40/1");
            // The same place as in Exif, in decimal minutes: 29 seconds are 0.48 of a minute, so
            // 51' 29" becomes 51.48.
            xmp["Xmp.exif.GPSLatitude"] = "48,51.48N";
            xmp["Xmp.exif.GPSLongitude"] = "2,17.67E";
            xmp["Xmp.photoshop.City"] = "Paris";
            iptc["Iptc.Application2.City"] = "Paris";
        }
        xmp["Xmp.dc.creator"] = "Someone";
        image->setExifData(exif);
        image->setXmpData(xmp);
        image->setIptcData(iptc);
        image->writeMetadata();
        return true;
    } catch (const std::exception &error) {
        qWarning("cannot tag %s: %s", qPrintable(path), error.what());
        return false;
    }
}

std::optional<Tags> tags(const QString &path)
{
    try {
        // exiv2 reads HEIC files only with this switched on, and it has to happen before the file
        // is opened.
        Exiv2::enableBMFF(true);
        auto image = Exiv2::ImageFactory::open(QFile::encodeName(path).toStdString());
        image->readMetadata();
        Tags found;
        const Exiv2::ExifData &exif = image->exifData();
        if (auto it = exif.findKey(Exiv2::ExifKey("Exif.Image.Orientation")); it != exif.end())
            found.orientation = int(it->toLong());
        if (auto it = exif.findKey(Exiv2::ExifKey("Exif.Image.Make")); it != exif.end())
            found.maker = QString::fromStdString(it->toString());
        // Any key of the GPS group counts, even a lone version tag, so a removal that leaves
        // remnants is noticed.
        for (const auto &datum : exif)
            found.gps = found.gps || datum.groupName() == "GPSInfo";
        for (const auto &datum : image->xmpData()) {
            // rfind with position 0 is a test for the prefix, which covers latitude, longitude and
            // any other GPS property.
            found.gps = found.gps || datum.key().rfind("Xmp.exif.GPS", 0) == 0;
            found.city = found.city || datum.key() == "Xmp.photoshop.City";
        }
        for (const auto &datum : image->iptcData())
            found.city = found.city || datum.key() == "Iptc.Application2.City";
        return found;
    } catch (const std::exception &error) {
        // nullopt means the file could not be read; a readable picture without metadata gives a
        // Tags with its defaults.
        qWarning("cannot read the tags of %s: %s", qPrintable(path), error.what());
        return std::nullopt;
    }
}

QString writePdf(const QString &path, const QStringList &pages)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QPdfWriter writer(path);
    writer.setPageSize(QPageSize(QPageSize::Letter));
    // At 72 dots per inch one painter unit is one point, so the font is 24 points high and the
    // text starts one inch in and two inches down from the page's drawing origin.
    writer.setResolution(72);
    writer.setTitle(QStringLiteral("Quarterly report"));
    writer.setCreator(QStringLiteral("Ondrel tests"));
    writer.setDocumentXmpMetadata(QByteArrayLiteral(
        "<?xpacket begin='' id='W5M0MpCehiHzreSzNTczkc9d'?><x:xmpmeta xmlns:x='adobe:ns:meta/'>"
        "<rdf:RDF xmlns:rdf='http://www.w3.org/1999/02/22-rdf-syntax-ns#'><rdf:Description rdf:about='' "
        "xmlns:dc='http://purl.org/dc/elements/1.1/'><dc:creator><rdf:Seq><rdf:li>Someone</rdf:li></rdf:Seq>"
        "</dc:creator></rdf:Description></rdf:RDF></x:xmpmeta><?xpacket end='w'?>"));
    QPainter painter(&writer);
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(24);
    painter.setFont(font);
    for (qsizetype i = 0; i < pages.size(); ++i) {
        // The writer starts with a first page, so a new one is needed only from the second text
        // on. An empty list therefore still gives one blank page.
        if (i > 0)
            writer.newPage();
        if (!pages[i].isEmpty())
            painter.drawText(QPointF(72, 144), pages[i]);
    }
    // Ending the painter completes the PDF, so it comes before the check that the file exists.
    painter.end();
    return QFileInfo::exists(path) ? path : QString();
}

QString writePicturePdf(const QString &path, const QImage &image)
{
    QPdfWriter writer(path);
    writer.setResolution(72);
    writer.setPageMargins(QMarginsF());
    // ExactMatch keeps Qt from replacing the size with a similar standard one. With no margins and
    // 72 dots per inch, a 300 × 200 picture fills a page of 300 × 200 points.
    writer.setPageSize(QPageSize(QSizeF(image.size()), QPageSize::Point, QString(), QPageSize::ExactMatch));
    QPainter painter(&writer);
    painter.drawImage(QRect(QPoint(), image.size()), image);
    painter.end();
    return path;
}

QString encryptPdf(const QString &source, const QString &path)
{
    try {
        QPDF pdf;
        pdf.processFile(QFile::encodeName(source).constData());
        const QByteArray local = QFile::encodeName(path); // the writer keeps the name until it writes
        QPDFWriter writer(pdf, local.constData());
        writer.setR6EncryptionParameters("secret", "owner", true, true, true, true, true, true, qpdf_r3p_full, true);
        // qpdf may still read objects from the source while it writes, so source and path must be
        // different files.
        writer.write();
        return path;
    } catch (const std::exception &error) {
        qWarning("cannot encrypt: %s", error.what());
        return {};
    }
}

std::optional<PdfInfo> readPdf(const QString &path)
{
    const std::unique_ptr<Poppler::Document> document = Poppler::Document::load(path);
    // No password is given, so a file from encryptPdf ends here with nullopt.
    if (!document || document->isLocked())
        return std::nullopt;
    PdfInfo info;
    info.pages = document->numPages();
    for (int i = 0; i < info.pages; ++i) {
        const std::unique_ptr<Poppler::Page> page = document->page(i);
        // An empty rectangle stands for the whole page. A page that cannot be loaded adds an empty
        // text, so the index in texts stays the page's index.
        info.texts << (page ? page->text(QRectF()).trimmed() : QString());
        if (i == 0 && page)
            info.firstPage = page->pageSizeF();
    }
    for (const QString &key : document->infoKeys())
        if (!document->info(key).isEmpty())
            info.infoKeys << key;
    info.xmp = document->metadata();
    info.producer = document->info(QStringLiteral("Producer"));
    return info;
}

QString truncated(const QString &source, const QString &path, double fraction)
{
    QFile in(source);
    QFile out(path);
    // The source is opened first: if that fails, an existing file at the target path is not
    // emptied.
    if (!in.open(QIODevice::ReadOnly) || !out.open(QIODevice::WriteOnly))
        return {};
    const QByteArray bytes = in.readAll();
    // The length is rounded down: half of 1001 bytes is 500. A fraction above 1 copies the whole
    // file.
    out.write(bytes.left(qsizetype(double(bytes.size()) * fraction)));
    return path;
}

namespace {

// The checksum PNG uses, computed bit by bit: it starts with all bits set and is inverted at the
// end. The type "IEND" without data gives 0xAE426082.
quint32 crc32(const QByteArray &bytes)
{
    quint32 crc = 0xffffffffu;
    for (const char c : bytes) {
        // Without the cast, a byte such as 0x89 could be sign-extended and flip the upper 24 bits
        // as well.
        crc ^= quint8(c);
        // Subtracting the lowest bit from 0 gives a mask of all ones or all zeros, so the
        // polynomial is mixed in only when a 1 is shifted out.
        for (int k = 0; k < 8; ++k)
            crc = (crc >> 1) ^ (0xedb88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

void chunk(QByteArray &png, const char *type, const QByteArray &data)
{
    // PNG stores numbers with the highest byte first: 100000 is 0x000186A0 and becomes 00 01 86
    // A0.
    const auto be32 = [](quint32 v) {
        const char bytes[] = {char(v >> 24), char(v >> 16), char(v >> 8), char(v)};
        return QByteArray(bytes, 4);
    };
    const QByteArray body = QByteArray(type, 4) + data;
    // The length counts the data alone, while the checksum covers type and data. For IHDR the
    // length is 4 + 4 + 5 = 13.
    png += be32(quint32(data.size())) + body + be32(crc32(body));
}

} // namespace

QString hugePng(const QString &path)
{
    QByteArray png("\x89PNG\r\n\x1a\n", 8);
    QByteArray header;
    for (const quint32 side : {100000u, 100000u}) {
        const char bytes[] = {char(side >> 24), char(side >> 16), char(side >> 8), char(side)};
        header += QByteArray(bytes, 4);
    }
    header += QByteArray("\x08\x02\x00\x00\x00", 5); // 8 bits, RGB, deflate, no filter, no interlace
    chunk(png, "IHDR", header);
    // Only 64 bytes of pixel data stand behind a header that promises 100000 × 100000 × 3 bytes,
    // about 30 GB. The checksums are right, so a reader cannot turn the file down because of them.
    chunk(png, "IDAT", qCompress(QByteArray(64, '\0')).mid(4)); // a zlib stream, without Qt's length prefix
    chunk(png, "IEND", {});
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(png) == png.size() ? path : QString();
}

QString brokenXrefPdf(const QString &path)
{
    const QString whole = writePdf(path + QStringLiteral(".whole.pdf"), {QStringLiteral("Still readable")});
    QFile in(whole);
    if (!in.open(QIODevice::ReadOnly))
        return {};
    QByteArray bytes = in.readAll();
    in.close();
    QFile::remove(whole);
    // Every offset of the table, and the table's own, now point into the middle of other objects.
    const qsizetype table = bytes.lastIndexOf("\nxref");
    for (qsizetype i = table + 5; i >= 0 && i < bytes.size() - 40; ++i) {
        if (bytes.mid(i, 9) == "startxref")
            break;
        // 0 and 9 stay as they are, so each digit remains one digit and the file keeps its length:
        // 0000000317 becomes 0000000428. The loop changes every such digit it passes, not just
        // those of offsets.
        if (bytes[i] >= '1' && bytes[i] <= '8')
            bytes[i] = char(bytes[i] + 1);
    }
    const qsizetype start = bytes.lastIndexOf("startxref");
    bytes = bytes.left(start) + "startxref\n17\n%%EOF\n";
    QFile out(path);
    return out.open(QIODevice::WriteOnly) && out.write(bytes) == bytes.size() ? path : QString();
}

namespace {

// The state of one generated entry. The libzip source owns it and deletes it through the FREE
// command, so the caller must not.
struct Zeros {
    zip_uint64_t total = 0;
    zip_uint64_t done = 0;
};

// Answers libzip's requests for an entry that is never held in memory as a whole.
zip_int64_t zeros(void *state, void *data, zip_uint64_t length, zip_source_cmd_t command)
{
    auto *z = static_cast<Zeros *>(state);
    switch (command) {
    // Starting again at 0 lets libzip open and read the source more than once.
    case ZIP_SOURCE_OPEN: z->done = 0; return 0;
    case ZIP_SOURCE_READ: {
        // Never more than the buffer holds or than is left. With a total of 10000 and requests of
        // 8192 the answers are 8192, 1808 and then 0, which ends the data.
        const zip_uint64_t n = std::min(length, z->total - z->done);
        std::memset(data, 0, n);
        z->done += n;
        return zip_int64_t(n);
    }
    case ZIP_SOURCE_CLOSE: return 0;
    // Only the size is marked as valid; libzip must not rely on the other fields.
    case ZIP_SOURCE_STAT: {
        auto *stat = static_cast<zip_stat_t *>(data);
        zip_stat_init(stat);
        stat->size = z->total;
        stat->valid |= ZIP_STAT_SIZE;
        return sizeof(zip_stat_t);
    }
    // libzip expects two ints, its own error code and the system's; zeros mean no error.
    case ZIP_SOURCE_ERROR: std::memset(data, 0, 2 * sizeof(int)); return 2 * sizeof(int);
    case ZIP_SOURCE_FREE: delete z; return 0;
    // The list ends with -1. Seeking is not in it, so the data is read from front to back.
    case ZIP_SOURCE_SUPPORTS:
        return zip_source_make_command_bitmap(ZIP_SOURCE_OPEN, ZIP_SOURCE_READ, ZIP_SOURCE_CLOSE, ZIP_SOURCE_STAT,
                                              ZIP_SOURCE_ERROR, ZIP_SOURCE_FREE, -1);
    default: return -1;
    }
}

} // namespace

QString zipBomb(const QString &path, qint64 bytes)
{
    int error = 0;
    zip_t *archive = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    if (!archive)
        return {};
    zip_source_t *source = zip_source_function(archive, zeros, new Zeros{zip_uint64_t(bytes), 0});
    // 20 is the length of "application/epub+zip". The last 0 of zip_source_buffer leaves ownership
    // with the caller, which suits a literal that outlives the archive.
    if (!source || zip_file_add(archive, "mimetype", zip_source_buffer(archive, "application/epub+zip", 20, 0), 0) < 0
        || zip_file_add(archive, "OEBPS/zeros.xhtml", source, 0) < 0) {
        zip_discard(archive);
        return {};
    }
    // Entries count from 0, so 1 is the zeros. Level 1 is the fastest, and zeros still shrink to a
    // tiny part of their size.
    zip_set_file_compression(archive, 1, ZIP_CM_DEFLATE, 1);
    // Reading the sources, compressing and writing happen here, so errors in any of them show up
    // only now.
    return zip_close(archive) == 0 ? path : QString();
}

QStringList childArguments(const QString &action, const QStringList &files, const std::optional<QString> &into)
{
    QStringList arguments{QStringLiteral("--drop-action"), action};
    if (into)
        arguments << QStringLiteral("--into") << *into;
    // The double dash ends the options, so a file name that starts with a dash is still taken as a
    // file. One file "-a" without a target gives: --drop-action, the action, --, -a.
    arguments << QStringLiteral("--") << files;
    return arguments;
}

QString childProgram()
{
    return QStringLiteral(ONDREL_DROP_BINARY);
}

QString jpegClaiming(const QString &path, int width, int height)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    // A real 16 × 16 picture is encoded in memory first, so everything except the claimed size
    // stays genuine.
    if (!quarters(16, 16).save(&buffer, "JPEG"))
        return {};
    // The frame header (SOF0): marker, length, precision, then the height and width, big-endian.
    const qsizetype frame = bytes.indexOf(QByteArray("\xFF\xC0", 2));
    if (frame < 0)
        return {};
    // Height sits 5 and width 7 bytes after the marker: 2 for the marker, 2 for the length, 1 for
    // the precision. Each has 16 bits, so 65535 is the largest claim; 60000 is stored as EA 60.
    bytes[frame + 5] = char(height >> 8);
    bytes[frame + 6] = char(height & 0xFF);
    bytes[frame + 7] = char(width >> 8);
    bytes[frame + 8] = char(width & 0xFF);
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() ? path : QString();
}

QString pdfBomb(const QString &path, qint64 bytes)
{
    const QByteArray line("0 0 m 612 792 l S\n");
    QByteArray instructions;
    instructions.reserve(bytes + line.size());
    // Whole lines only, so the result can exceed the request by less than one line of 18 bytes:
    // 100 asked for gives 6 lines, 108 bytes.
    while (instructions.size() < bytes)
        instructions += line;
    // qCompress gives a zlib stream after four bytes of length: the stream is what FlateDecode takes.
    const QByteArray stream = qCompress(instructions, 9).mid(4);
    // Frees the large uncompressed text before the file is put together.
    instructions = QByteArray();
    QByteArray pdf("%PDF-1.4\n");
    QList<qsizetype> offsets;
    // The offset is noted before the object is appended, and the object's number is the length of
    // the list after that. The references in the bodies, such as 2 0 R, hold only while the calls
    // below keep their order.
    auto object = [&](const QByteArray &body) {
        offsets << pdf.size();
        pdf += QByteArray::number(offsets.size()) + " 0 obj\n" + body + "\nendobj\n";
    };
    object("<< /Type /Catalog /Pages 2 0 R >>");
    object("<< /Type /Pages /Kids [3 0 R] /Count 1 >>");
    object("<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Contents 4 0 R /Resources << >> >>");
    // Length is the compressed size, as the stream is stored in the file.
    object("<< /Length " + QByteArray::number(stream.size()) + " /Filter /FlateDecode >>\nstream\n" + stream + "\nendstream");
    const qsizetype table = pdf.size();
    pdf += "xref\n0 " + QByteArray::number(offsets.size() + 1) + "\n0000000000 65535 f \n";
    // Each entry must be exactly 20 bytes, with the offset padded to ten digits and a space before
    // the line break. The table has one entry more than there are objects, the free entry 0.
    for (const qsizetype offset : offsets)
        pdf += QByteArray::number(offset).rightJustified(10, '0') + " 00000 n \n";
    pdf += "trailer\n<< /Size " + QByteArray::number(offsets.size() + 1) + " /Root 1 0 R >>\nstartxref\n"
           + QByteArray::number(table) + "\n%%EOF\n";
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(pdf) == pdf.size() ? path : QString();
}

QString htmlBomb(const QString &path, int depth)
{
    QByteArray html("<html><body>");
    // Each level adds 25 bytes with its closing tag, so 10000 levels are only about 250 kB. The
    // cost lies in the depth and not in the size.
    for (int i = 0; i < depth; ++i)
        html += "<blockquote>";
    html += "deep";
    for (int i = 0; i < depth; ++i)
        html += "</blockquote>";
    html += "</body></html>\n";
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(html) == html.size() ? path : QString();
}

QString epubWithChapter(const QString &path, qint64 bytes)
{
    int error = 0;
    zip_t *archive = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    if (!archive)
        return {};
    // Static, because zip_source_buffer does not copy: the bytes must stay valid until the archive
    // is closed.
    static const char container[] = "<?xml version=\"1.0\"?><container version=\"1.0\" "
                                    "xmlns=\"urn:oasis:names:tc:opendocument:xmlns:container\"><rootfiles>"
                                    "<rootfile full-path=\"OEBPS/book.opf\" media-type=\"application/oebps-package+xml\"/>"
                                    "</rootfiles></container>";
    static const char package[] = "<?xml version=\"1.0\"?><package xmlns=\"http://www.idpf.org/2007/opf\" version=\"3.0\">"
                                  "<manifest><item id=\"one\" href=\"one.xhtml\" media-type=\"application/xhtml+xml\"/></manifest>"
                                  "<spine><itemref idref=\"one\"/></spine></package>";
    QByteArray chapter = "<html><body><p>";
    chapter += QByteArray(bytes, 'a');
    chapter += "</p></body></html>";
    // The chapter also has to outlive the archive. It is released by hand on both ways out, each
    // time after libzip is done with it.
    auto *kept = new QByteArray(chapter);
    zip_source_t *body = zip_source_buffer(archive, kept->constData(), zip_uint64_t(kept->size()), 0);
    // EPUB wants the mimetype entry first. The chain stops at the first failure, and sizeof minus
    // 1 leaves out the terminating zero.
    const bool added = zip_file_add(archive, "mimetype", zip_source_buffer(archive, "application/epub+zip", 20, 0), 0) >= 0
                       && zip_file_add(archive, "META-INF/container.xml", zip_source_buffer(archive, container, sizeof container - 1, 0), 0) >= 0
                       && zip_file_add(archive, "OEBPS/book.opf", zip_source_buffer(archive, package, sizeof package - 1, 0), 0) >= 0
                       && body && zip_file_add(archive, "OEBPS/one.xhtml", body, 0) >= 0;
    if (!added) {
        // Discard before delete, since the archive still refers to the chapter's bytes.
        zip_discard(archive);
        delete kept;
        return {};
    }
    const bool closed = zip_close(archive) == 0;
    delete kept;
    return closed ? path : QString();
}

Run runChild(const QString &action, const QStringList &files, const std::optional<QString> &into, int timeoutMs,
             const QString &workingFolder, const std::function<void()> &inChild)
{
    QProcess child;
    child.setProcessChannelMode(QProcess::SeparateChannels);
    // Error output is thrown away, so it can neither mix with the report lines nor pile up.
    child.setStandardErrorFile(QProcess::nullDevice());
    if (!workingFolder.isEmpty())
        child.setWorkingDirectory(workingFolder);
    // Folder and modifier take effect only when set before start().
    if (inChild)
        child.setChildProcessModifier(inChild);
    child.start(childProgram(), childArguments(action, files, into));
    Run run;
    // A child that does not start is reported as timedOut too, and exitCode keeps its -1. After
    // the kill, the second wait collects the process, so none is left running.
    if (!child.waitForStarted() || !child.waitForFinished(timeoutMs)) {
        run.timedOut = true;
        child.kill();
        child.waitForFinished();
        return run;
    }
    run.crashed = child.exitStatus() != QProcess::NormalExit;
    run.exitCode = child.exitCode();
    // Read as the ring reads it, line by line.
    ChildReport report;
    // take() collects the problem and the outcome in the report as it goes; only progress lines
    // are copied out here. Empty lines, such as the one after the last line break, are skipped.
    for (const QString &line : QString::fromUtf8(child.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts))
        if (const DropProtocol::Line read = report.take(line); read.kind == DropProtocol::Line::Kind::progress)
            run.progress << read.percent;
    run.problem = report.problem.value_or(QString());
    run.outcome = report.outcome;
    return run;
}

QStringList listing(const QString &folder)
{
    // Hidden and system entries are included, so dot files and broken links left behind by an
    // action show up in the comparison.
    return QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System, QDir::Name);
}

} // namespace dropfixtures
