// The PDF work inside the drop-action child: combining, splitting and its names, pages as pictures at twice
// their size, text with recognition as a fallback, the smaller copy's rule and the copy without metadata.
#include "dropchild/pdfreading.h"
#include "dropchild/images.h"
#include "dropchild/pdfs.h"
#include "dropfixtures.h"
#include "testrunner.h"

#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QTemporaryDir>
#include <QTest>

using namespace dropfixtures;

namespace {

QStringList names(const QStringList &paths)
{
    QStringList out;
    for (const QString &path : paths)
        out << QFileInfo(path).fileName();
    return out;
}

} // namespace

class PdfWorkTest final : public QObject {
    Q_OBJECT

private slots:
    // Pages follow the dropped files; a picture is one page as large in points as it is in pixels; what is
    // neither is skipped; nothing at all writes nothing.
    void combine()
    {
        QTemporaryDir dir;
        const QString two = writePdf(dir.filePath("two.pdf"), {QStringLiteral("Alpha"), QStringLiteral("Beta")});
        const QString photo = writeImage(dir.filePath("photo.jpg"), quarters(300, 200), "jpeg");
        const QString one = writePdf(dir.filePath("one.pdf"), {QStringLiteral("Gamma")});
        QFile text(dir.filePath("notes.txt"));
        QVERIFY(text.open(QIODevice::WriteOnly));
        text.write("not a page");
        text.close();
        const QString out = dir.filePath("Combined.pdf");
        QVERIFY(PDFs::combine({two, photo, dir.filePath("notes.txt"), one}, out, Images::pdfPage));
        const std::optional<PdfInfo> info = readPdf(out);
        QVERIFY(info);
        QCOMPARE(info->pages, 4);
        QCOMPARE(info->texts, QStringList({"Alpha", "Beta", "", "Gamma"}));
        QVERIFY(!PDFs::combine({dir.filePath("notes.txt")}, dir.filePath("none.pdf"), Images::pdfPage));
        // Without a maker of picture pages (the PDF child) the PDFs alone are combined.
        const QString pdfsAlone = dir.filePath("PDFs alone.pdf");
        QVERIFY(PDFs::combine({two, photo, one}, pdfsAlone));
        const std::optional<PdfInfo> alone = readPdf(pdfsAlone);
        QVERIFY(alone);
        QCOMPARE(alone->texts, QStringList({"Alpha", "Beta", "Gamma"}));
        QVERIFY(!QFileInfo::exists(dir.filePath("none.pdf")));
    }

    // One file per page, counted on past a name that is taken; one page alone is not split.
    void split()
    {
        QTemporaryDir dir;
        const QString report = writePdf(dir.filePath("in/report.pdf"), {QStringLiteral("One"), QStringLiteral("Two"), QStringLiteral("Three")});
        QFile taken(dir.filePath("report page 2.pdf"));
        QVERIFY(taken.open(QIODevice::WriteOnly));
        taken.write("mine");
        taken.close();
        const QStringList made = PDFs::split(report, QStringLiteral("report"), dir.path());
        QCOMPARE(names(made), QStringList({"report page 1.pdf", "report page 2 2.pdf", "report page 3.pdf"}));
        QCOMPARE(readPdf(made[1])->texts, QStringList{"Two"});
        QCOMPARE(QFile(dir.filePath("report page 2.pdf")).size(), 4);
        const QString single = writePdf(dir.filePath("in/single.pdf"), {QStringLiteral("Only")});
        QVERIFY(PDFs::split(single, QStringLiteral("single"), dir.path()).isEmpty());
    }

    // A Letter page is 612 × 792 points: 1224 × 1584 pixels; JPEG pages take "jpg".
    void pagesAtTwiceTheirSize()
    {
        QTemporaryDir dir;
        const QString pdf = writePdf(dir.filePath("letter.pdf"), {QStringLiteral("First"), QString()});
        const QStringList jpegs = PDFs::pages(pdf, QStringLiteral("letter"), dir.path(), ImageFiles::Format::jpeg);
        QCOMPARE(names(jpegs), QStringList({"letter page 1.jpg", "letter page 2.jpg"}));
        QImageReader reader(jpegs.first());
        QCOMPARE(reader.format(), QByteArray("jpeg"));
        QCOMPARE(reader.size(), QSize(1224, 1584));
        const QImage png(PDFs::pages(pdf, QStringLiteral("letter"), dir.path(), ImageFiles::Format::png).value(1));
        QCOMPARE(png.size(), QSize(1224, 1584));
        QCOMPARE(png.pixel(600, 800), qRgb(255, 255, 255));
        QVERIFY(!png.hasAlphaChannel());
    }

    // The text layer when there is one; recognition when there is none; white space counts as none.
    void text()
    {
        QTemporaryDir dir;
        QCOMPARE(PDFs::text(writePdf(dir.filePath("a.pdf"), {QStringLiteral("Hello there"), QStringLiteral("Page two")})),
                 QStringLiteral("Hello there\nPage two"));
        const QString scan = writePicturePdf(dir.filePath("scan.pdf"), words(QStringLiteral("SCANNED 7"), 600, 150));
        QCOMPARE(PDFs::text(scan).simplified(), QStringLiteral("SCANNED 7"));
        QCOMPARE(PDFs::text(writePdf(dir.filePath("blank.pdf"), {QStringLiteral("   ")})), QString());
        QCOMPARE(PDFs::text(encryptPdf(dir.filePath("a.pdf"), dir.filePath("locked.pdf"))), QString());
    }

    // The smaller copy is kept only when smaller.
    void smaller()
    {
        QTemporaryDir dir;
        QImage noise(1800, 1800, QImage::Format_RGB32);
        for (int y = 0; y < noise.height(); ++y)
            for (int x = 0; x < noise.width(); ++x)
                noise.setPixel(x, y, qRgb((x * 3) % 256, (y * 5) % 256, ((x + y) * 7) % 256));
        const QString heavy = writePicturePdf(dir.filePath("heavy.pdf"), noise);
        const QString out = dir.filePath("heavy (smaller).pdf");
        QVERIFY(PDFs::smaller(heavy, out));
        QVERIFY(QFileInfo(out).size() < QFileInfo(heavy).size());
        QCOMPARE(readPdf(out)->pages, 1);
        // A page of words made smaller once (its objects compressed) has nothing more to give.
        const QString light = writePdf(dir.filePath("light.pdf"), {QStringLiteral("Just words")});
        QVERIFY(PDFs::smaller(light, dir.filePath("light (smaller).pdf")));
        QVERIFY(!PDFs::smaller(dir.filePath("light (smaller).pdf"), dir.filePath("again.pdf")));
        QVERIFY(!QFileInfo::exists(dir.filePath("again.pdf")));
    }

    // The copy keeps its pages and text, with neither information dictionary nor XMP metadata stream.
    void withoutMetadata()
    {
        QTemporaryDir dir;
        const QString pdf = writePdf(dir.filePath("report.pdf"), {QStringLiteral("Body text")});
        const std::optional<PdfInfo> before = readPdf(pdf);
        QVERIFY(before->infoKeys.contains(QStringLiteral("Title")));
        QVERIFY(before->xmp.contains(QStringLiteral("Someone")));
        const QString out = dir.filePath("report (no metadata).pdf");
        QVERIFY(PDFs::withoutMetadata(pdf, out));
        const std::optional<PdfInfo> after = readPdf(out);
        QVERIFY(after);
        QCOMPARE(after->texts, QStringList{"Body text"});
        QCOMPARE(after->infoKeys, QStringList());
        QCOMPARE(after->xmp, QString());
        QFile raw(out);
        QVERIFY(raw.open(QIODevice::ReadOnly));
        QVERIFY(!raw.readAll().contains("Quarterly report"));
    }
};

ONDREL_TEST(PdfWorkTest)
#include "tst_pdfwork.moc"
