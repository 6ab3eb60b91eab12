// The actions that need the office suite, through the real drop-action child on files made at test time:
// each starts its own private office, so the table is kept to one row per action. The rows run in order: the
// DOCX that later rows read is the first row's output.
#include "convert/office.h"
#include "drop/availability.h"
#include "dropfixtures.h"
#include "mediafixtures.h"
#include "platform/libreofficesuite.h"
#include "platform/paths.h"
#include "platform/registry.h"
#include "testrunner.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>

#include <zip.h>

using namespace dropfixtures;

namespace {

QString write(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() ? path : QString();
}

QByteArray contents(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The named entry of a zip package, or empty.
QByteArray entry(const QString &path, const char *name)
{
    int error = 0;
    zip_t *archive = zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY, &error);
    if (!archive)
        return {};
    QByteArray data;
    zip_stat_t stat;
    if (zip_stat(archive, name, 0, &stat) == 0 && (stat.valid & ZIP_STAT_SIZE) && stat.size < 10'000'000) {
        if (zip_file_t *file = zip_fopen(archive, name, 0)) {
            data.resize(qsizetype(stat.size));
            data.resize(qsizetype(zip_fread(file, data.data(), stat.size)));
            zip_fclose(file);
        }
    }
    zip_close(archive);
    return data;
}

const char *deck = R"(<?xml version="1.0" encoding="UTF-8"?>
<office:document xmlns:office="urn:oasis:names:tc:opendocument:xmlns:office:1.0"
 xmlns:style="urn:oasis:names:tc:opendocument:xmlns:style:1.0" xmlns:text="urn:oasis:names:tc:opendocument:xmlns:text:1.0"
 xmlns:draw="urn:oasis:names:tc:opendocument:xmlns:drawing:1.0" xmlns:svg="urn:oasis:names:tc:opendocument:xmlns:svg-compatible:1.0"
 office:version="1.2" office:mimetype="application/vnd.oasis.opendocument.presentation">
 <office:master-styles><style:master-page style:name="Default"/></office:master-styles>
 <office:body><office:presentation>
  <draw:page draw:name="one" draw:master-page-name="Default"><draw:frame svg:x="2cm" svg:y="2cm" svg:width="12cm" svg:height="3cm"><draw:text-box><text:p>Slide one</text:p></draw:text-box></draw:frame></draw:page>
  <draw:page draw:name="two" draw:master-page-name="Default"><draw:frame svg:x="2cm" svg:y="2cm" svg:width="12cm" svg:height="3cm"><draw:text-box><text:p>Slide two</text:p></draw:text-box></draw:frame></draw:page>
 </office:presentation></office:body>
</office:document>
)";

const char *book = R"(<?xml version="1.0" encoding="UTF-8"?>
<office:document xmlns:office="urn:oasis:names:tc:opendocument:xmlns:office:1.0"
 xmlns:table="urn:oasis:names:tc:opendocument:xmlns:table:1.0" xmlns:text="urn:oasis:names:tc:opendocument:xmlns:text:1.0"
 office:version="1.2" office:mimetype="application/vnd.oasis.opendocument.spreadsheet">
 <office:body><office:spreadsheet>
  <table:table table:name="First"><table:table-row><table:table-cell office:value-type="string"><text:p>a, b</text:p></table:table-cell><table:table-cell office:value-type="string"><text:p>Paris</text:p></table:table-cell></table:table-row></table:table>
  <table:table table:name="Second"><table:table-row><table:table-cell office:value-type="string"><text:p>z</text:p></table:table-cell></table:table-row></table:table>
 </office:spreadsheet></office:body>
</office:document>
)";

} // namespace

class OfficeFilesTest final : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    // The office suite of this process: it makes the inputs, and tells the ring which actions to offer.
    std::unique_ptr<platform::ScopedService<platform::OfficeSuite>> m_suite;

    QString path(const QString &name) const { return m_dir.filePath(name); }

private slots:
    void initTestCase()
    {
        if (!platform::LibreOfficeSuite::programFolder())
            QSKIP("LibreOffice is not installed (scripts/bootstrap installs it)");
        write(path("notes.md"), "# Notes\n\nSome **bold** words.\n");
        write(path("table.tsv"), "name\tcity\nSmith\tParis\n");
        // A presentation and a workbook of two sheets, in formats the ring offers their actions for.
        m_suite = std::make_unique<platform::ScopedService<platform::OfficeSuite>>(std::make_unique<platform::LibreOfficeSuite>());
        QVERIFY(Office::exportFile(write(path("deck.fodp"), deck), Office::App::keynote, path("deck.pptx"), "Microsoft PowerPoint"));
        QVERIFY(Office::exportFile(write(path("book.fods"), book), Office::App::numbers, path("book.xlsx"), "Microsoft Excel"));
    }

    void everyAction_data()
    {
        QTest::addColumn<QString>("action");
        QTest::addColumn<QString>("input");
        QTest::addColumn<QStringList>("outputs");
        const auto row = [](const char *action, const char *input, QStringList outputs) {
            QTest::newRow(action) << QString::fromLatin1(action) << QString::fromLatin1(input) << outputs;
        };
        row("toDOCX", "notes.md", {"notes.docx"});
        row("toRTF", "notes.md", {"notes.rtf"});
        row("toEPUB", "notes.docx", {"notes.epub"});
        row("toPDF", "notes.docx", {"notes.pdf"});
        row("slidesToImages", "deck.pptx", {"deck (slides)/deck.001.png", "deck (slides)/deck.002.png"});
        row("slidesToVideo", "deck.pptx", {"deck.mov"});
        row("toXLSX", "table.tsv", {"table.xlsx"});
        row("toCSV", "book.xlsx", {"book.csv/book-First.csv", "book.csv/book-Second.csv"});
        row("toTSV", "book.xlsx", {"book First.tsv", "book Second.tsv"});
    }
    void everyAction()
    {
        QFETCH(QString, action);
        QFETCH(QString, input);
        QFETCH(QStringList, outputs);
        const QString file = input == u"notes.docx" ? path("made/notes.docx") : path(input);
        QVERIFY2(QFileInfo::exists(file), qPrintable(file));
        QVERIFY2(Availability::available({QUrl::fromLocalFile(file)}).contains(*DropAction::fromRaw(action)), qPrintable(action));

        const QString into = action == u"toDOCX" ? path("made") : path(action);
        const Run run = runChild(action, {file}, into, 600000);
        QVERIFY(!run.timedOut && !run.crashed);
        QCOMPARE(run.outcome.failed, QStringList());
        QStringList expected;
        for (const QString &name : outputs)
            expected << into + QLatin1Char('/') + name;
        QCOMPARE(run.outcome.saved, expected);
        // The suite cannot tell how far it is: the note still shows a percentage that moves before the end.
        QVERIFY2(std::any_of(run.progress.begin(), run.progress.end(), [](int p) { return p > 0 && p < 100; }), qPrintable(action));
        QVERIFY(std::is_sorted(run.progress.begin(), run.progress.end()));
        QCOMPARE(run.progress.value(run.progress.size() - 1), 100);

        for (const QString &output : expected) {
            const QByteArray bytes = contents(output);
            if (action == u"toDOCX") {
                QVERIFY(entry(output, "word/document.xml").contains("Notes"));
            } else if (action == u"toRTF") {
                QVERIFY(bytes.startsWith("{\\rtf") && bytes.contains("Notes"));
            } else if (action == u"toEPUB") {
                QCOMPARE(entry(output, "mimetype"), QByteArray("application/epub+zip"));
            } else if (action == u"toPDF") {
                // Laid out by the suite, as the document is, not read and laid out again here.
                const std::optional<PdfInfo> pdf = readPdf(output);
                QVERIFY(pdf && pdf->pages == 1 && pdf->texts.value(0).contains("Notes"));
                QVERIFY2(pdf->producer.startsWith("LibreOffice"), qPrintable(pdf->producer));
            } else if (action == u"slidesToImages") {
                QVERIFY(!QImage(output).isNull());
            } else if (action == u"slidesToVideo") {
                const std::optional<fixtures::Probe> probe = fixtures::probe(output);
                QVERIFY(probe && !probe->videoCodec.isEmpty() && probe->duration > 1);
            } else if (action == u"toXLSX") {
                QVERIFY(entry(output, "xl/sharedStrings.xml").contains("Paris"));
            } else if (action == u"toCSV") {
                QVERIFY(bytes.startsWith(output.endsWith("First.csv") ? "\"a, b\",Paris" : "z"));
            } else if (action == u"toTSV") {
                QVERIFY(bytes.startsWith(output.endsWith("First.tsv") ? "a, b\tParis" : "z"));
            }
        }
        // Nothing of the office's work is left in the private temporary folder.
        QVERIFY(QDir(platform::paths::privateTemp()).entryList({"ondrel-*.csv"}, QDir::AllEntries).isEmpty());
    }

    // Several documents in one drop go to the suite in one run: the damaged one fails alone with its reason,
    // the others are saved, two of one name side by side under names of their own.
    void severalDocumentsInOneDrop()
    {
        const QString notes = path("made/notes.docx");
        QVERIFY(QFileInfo::exists(notes));
        QDir().mkpath(path("batch/other"));
        const QString again = path("batch/other/notes.docx");
        QVERIFY(QFile::copy(notes, again));
        // The start of a zip package and nothing more: the suite cannot read it.
        const QString damaged = write(path("batch/damaged.docx"), QByteArray("PK\x03\x04\x14\0\0\0\x08\0", 10) + QByteArray(200, '\0'));
        const QString into = path("batch/out");
        const Run run = runChild("toPDF", {notes, damaged, again}, into, 600000);
        QVERIFY(!run.timedOut && !run.crashed);
        QCOMPARE(run.outcome.saved, (QStringList{into + "/notes.pdf", into + "/notes 2.pdf"}));
        QCOMPARE(run.outcome.failed, QStringList{damaged});
        QVERIFY2(run.outcome.why.contains("damaged.docx"), qPrintable(run.outcome.why));
        QVERIFY(std::is_sorted(run.progress.begin(), run.progress.end()));
        QCOMPARE(run.progress.value(run.progress.size() - 1), 100);
        for (const QString &output : std::as_const(run.outcome.saved)) {
            const std::optional<PdfInfo> pdf = readPdf(output);
            QVERIFY(pdf && pdf->pages == 1 && pdf->texts.value(0).contains("Notes"));
        }
        // Nothing but the two PDFs: no pending file, no output of the damaged one.
        QCOMPARE(QDir(into).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden).size(), 2);
    }
};

ONDREL_TEST(OfficeFilesTest)
#include "tst_officefiles.moc"
