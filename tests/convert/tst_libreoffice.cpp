/*
 * Runs real conversions through an installed LibreOffice and reads the results back with the
 * program's own document, PDF, picture and film readers. One suite object is registered as the
 * OfficeSuite service before the first test and dropped after the last; some tests call that
 * service directly, others go through Office::exportFile. All sources and outputs live in one
 * temporary home, under names that differ from test to test, so no output meets another's. The
 * memory limit test builds a second suite of its own, so its tight limit does not reach the shared
 * one.
 */
#include "backends/documents/pdfpages.h"
#include "convert/documents.h"
#include "convert/markdown.h"
#include "convert/office.h"
#include "convertfixtures.h"
#include "mediafixtures.h"
#include "../ring/loopbackserver.h"
#include "platform/libreofficesuite.h"
#include "platform/registry.h"
#include "temphome.h"
#include "testrunner.h"

#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QLoggingCategory>
#include <QRegularExpression>
#include <QTest>

// The conversions on real files, through one suite object that serves every test of this class, as one
// serves all files of one drop.
class LibreOfficeTest final : public QObject {
    Q_OBJECT

    std::unique_ptr<TempHome> m_home;
    // Held by pointer so that it can be created after the check for LibreOffice and destroyed
    // before the home. It is declared after m_home, so plain destruction of the class keeps that
    // order too.
    std::unique_ptr<platform::ScopedService<platform::OfficeSuite>> m_suite;

    // Usable only once initTestCase has made the home; until then m_home is null.
    QString path(const QString &name) const { return m_home->filePath(name); }

private Q_SLOTS:
    void initTestCase()
    {
        // A skip in initTestCase skips every test of the class, but cleanupTestCase still runs,
        // then with both pointers null.
        if (!platform::LibreOfficeSuite::programFolder())
            QSKIP("LibreOffice is not installed (scripts/bootstrap installs it)");
        // The home must stand before the suite does: the office's private folders are expected
        // below runtime/ondrel in it, and cleanupTestCase looks for leftovers there.
        m_home = std::make_unique<TempHome>();
        m_suite = std::make_unique<platform::ScopedService<platform::OfficeSuite>>(std::make_unique<platform::LibreOfficeSuite>());
        // Asked with the suite registered, so the answer is about LibreOffice. The tests below
        // pass keynote for slide decks and numbers for tables.
        QVERIFY(Office::installed(Office::App::pages));
        QVERIFY(Office::installed(Office::App::keynote));
        QVERIFY(Office::installed(Office::App::numbers));
    }

    void cleanupTestCase()
    {
        // The suite is dropped first so that the check below sees what it leaves behind. Resetting
        // a null pointer does nothing, which covers the skipped case.
        m_suite.reset();
        // The office and its private folder are gone with the suite.
        if (m_home)
            QVERIFY(QDir(path("runtime/ondrel")).entryList({"ondrel-*"}, QDir::AllEntries | QDir::NoDotAndDotDot).isEmpty());
        m_home.reset();
    }

    // Goes from HTML to docx through the office, from docx to rich text through the reader, and
    // from there to Markdown. Markdown makes the structure visible as text, so a lost heading,
    // bold run, link or list shows in a string comparison.
    void docxWrittenByTheSuiteReadsBack()
    {
        // The address holds an escaped ampersand, which must come out below as a plain one. If a
        // step escaped or decoded it once too often, the link check would fail.
        const QString html = fixtures::write(path("letter.html"),
            "<html><body><h1>Quarterly Report</h1><p>Plain and <b>bold run</b> with "
            "<a href=\"https://example.com/q?a=1&amp;b=2\">a link</a>.</p><ul><li>first item</li><li>second item</li></ul>"
            "</body></html>");
        QDir().mkpath(path("docx"));
        // The second argument is LibreOffice's own form, a suffix and an export filter name with a
        // colon between. The call gets a folder and no file name: the output takes the source's
        // base name, so letter.html becomes letter.docx.
        const QStringList made = platform::service<platform::OfficeSuite>().convert(html, "docx:MS Word 2007 XML", path("docx"), {});
        QCOMPARE(made, QStringList{path("docx/letter.docx")});
        const std::optional<RichText> text = Documents::read(made.first());
        QVERIFY(text);
        const QString markdown = Markdown::from(*text);
        QVERIFY2(markdown.startsWith("# Quarterly Report\n"), qPrintable(markdown));
        QVERIFY2(markdown.contains("**bold run**"), qPrintable(markdown));
        QVERIFY2(markdown.contains("[a link](https://example.com/q?a=1&b=2)"), qPrintable(markdown));
        // The reader may keep the space between the item's end and the next one.
        QVERIFY2(markdown.contains(QRegularExpression("\n- first item ?\n- second item ?\n")), qPrintable(markdown));
    }

    // A document that names pictures on the web converts without the office asking for them.
    void fetchesNothingRemote()
    {
        // Serves a real picture from this machine and counts the requests for it, so that an
        // attempt to fetch it leaves a trace.
        LoopbackServer server;
        LoopbackServer::Response picture;
        picture.body = fixtures::png();
        server.route("/picture.png", picture);
        const QString url = server.url("/picture.png").toString();
        // Names the picture twice, as an image element and as a style's background, because a
        // reader may load the two in different ways.
        const QString html = fixtures::write(path("remote.html"),
            ("<html><body><p>Text<img src=\"" + url + "\" width=\"20\" height=\"20\"></p>"
             "<p style=\"background-image:url(" + url + ")\">More</p></body></html>").toUtf8());
        QDir().mkpath(path("remote"));
        const QStringList made = platform::service<platform::OfficeSuite>().convert(html, "docx:MS Word 2007 XML", path("remote"), {});
        QCOMPARE(made.size(), 1);
        const std::optional<RichText> text = Documents::read(made.first());
        // The text must have come through; otherwise a count of zero could just mean that nothing
        // was converted.
        QVERIFY(text && text->plainText().contains("Text"));
        // Writing the text that was read back is part of the check: a picture address kept in it
        // must not be fetched on the way to PDF either.
        QVERIFY(Documents::write(*text, "pdf", path("remote.pdf")));
        // The server answers on this thread: take in whatever connection arrived before counting.
        QCoreApplication::processEvents();
        QCOMPARE(server.requests("/picture.png"), 0);
    }

    // Several sources in one run of the office: a damaged one and a missing one fail alone, those after them
    // are still written, and two whose outputs would take one name are written by runs of their own.
    void severalSourcesInOneRun()
    {
        // Makes batch as well as batch/other, the folders the sources below are written into.
        QDir().mkpath(path("batch/other"));
        const QString first = fixtures::write(path("batch/first.html"), "<html><body><p>First page</p></body></html>");
        // The start of a zip package and nothing more: the office cannot read it.
        const QString damaged = fixtures::write(path("batch/damaged.docx"), QByteArray("PK\x03\x04\x14\0\0\0\x08\0", 10) + QByteArray(200, '\0'));
        // Shares its file name with the first source but lies in another folder, so both would
        // become first.pdf in batch/out.
        const QString second = fixtures::write(path("batch/other/first.html"), "<html><body><p>Second page</p></body></html>");
        const QString third = fixtures::write(path("batch/third.html"), "<html><body><p>Third page</p></body></html>");
        QDir().mkpath(path("batch/out"));
        // The numbers given to wait are positions in this list: 0 first, 1 damaged, 2 second, 3
        // missing, 4 third.
        const std::unique_ptr<platform::OfficeSuite::Run> run = platform::service<platform::OfficeSuite>().convertAll(
            {first, damaged, second, path("batch/missing.docx"), third}, "pdf", path("batch/out"), {});
        // The warning has to be switched on before the wait that brings it, because ignoreMessage
        // fails the test when the announced message never comes.
        QLoggingCategory::setFilterRules(QStringLiteral("ondrel.platform.warning=true"));
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("could not convert .*damaged.docx"));
        // Asked for out of order: the answers are kept.
        QCOMPARE(run->wait(1), QStringList());
        // setFilterRules replaces the rules set before, so this one line silences all ondrel
        // categories again.
        QLoggingCategory::setFilterRules(QStringLiteral("ondrel.*=false"));
        // Sources 2 and 4 stand after the damaged one, and 4 also after the missing one; their
        // results show that a failure does not end the work.
        const QStringList firstMade = run->wait(0), secondMade = run->wait(2), thirdMade = run->wait(4);
        QCOMPARE(run->wait(3), QStringList());
        QCOMPARE(firstMade.size(), 1);
        QCOMPARE(secondMade.size(), 1);
        QCOMPARE(firstMade.first().section('/', -1), QStringLiteral("first.pdf"));
        QVERIFY(firstMade.first() != secondMade.first());
        // The section from -2 is the folder and file name, and from -2 to -2 the folder alone. If
        // the first output ends in "out/first.pdf", the third must end in "out/third.pdf": the two
        // share a folder.
        QCOMPARE(thirdMade.first().section('/', -2), firstMade.first().section('/', -2, -2) + "/third.pdf");
        // Waiting a second time for the same source gives the same answer, not an empty list.
        QCOMPARE(run->wait(0), firstMade);
        // Each output must open as a PDF of exactly one page, which also rules out that several
        // sources were joined into one file.
        for (const QStringList &made : {firstMade, secondMade, thirdMade}) {
            const std::unique_ptr<backends::pdfpages::Document> pdf = backends::pdfpages::Document::open(made.first());
            QVERIFY(pdf && pdf->pageCount() == 1);
            QVERIFY(Office::looksWhole(made.first()));
        }
    }

    void eachWriteFormatOpensAgain()
    {
        // The text under test is itself made from Markdown by way of HTML, so one short source
        // gives a heading, bold words and a list item.
        const std::optional<RichText> text = Documents::html(Markdown::html("# Heading\n\nBody with **bold** words.\n\n- item"));
        QVERIFY(text);
        for (const QString extension : {"docx", "rtf", "odt", "html", "txt", "md", "pdf"}) {
            const QString out = path("written." + extension);
            QVERIFY2(Documents::write(*text, extension, out), qPrintable(extension));
            const std::optional<RichText> back = Documents::read(out);
            QVERIFY2(back, qPrintable(extension));
            // Compared as plain text, the one thing all seven formats can hold. For md it also
            // means that the asterisks written around "bold" are read as markup and do not come
            // back as characters.
            QVERIFY2(back->plainText().contains("Body with bold words."), qPrintable(extension + ": " + back->plainText()));
            QVERIFY2(back->plainText().contains("item"), qPrintable(extension));
        }
    }

    void slidesGiveAPicturePerSlide()
    {
        // A flat OpenDocument file is a single XML text, so a deck with two slides can be spelled
        // out here without building a zip package.
        const QString deck = fixtures::write(path("deck.fodp"), R"(<?xml version="1.0" encoding="UTF-8"?>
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
)");
        // Makes the pptx that both exports below start from, so the slides pass through the
        // PowerPoint format before they become pictures.
        QVERIFY(Office::exportFile(deck, Office::App::keynote, path("deck.pptx"), "Microsoft PowerPoint"));
        const QString folder = path("deck (slides)");
        // The folder is not made beforehand: the export is given a path that does not exist yet.
        QVERIFY(Office::exportFile(path("deck.pptx"), Office::App::keynote, folder, "slide images", "{image format:PNG}"));
        const QStringList pictures = Office::made(folder);
        // Pictures take the deck's base name and a three-digit number from 001 on, and the list
        // must come in that order.
        QCOMPARE(pictures, (QStringList{folder + "/deck.001.png", folder + "/deck.002.png"}));
        for (const QString &picture : pictures)
            QVERIFY(!QImage(picture).isNull());
        // And the slides as a movie, a fixed time each.
        QVERIFY(Office::exportFile(path("deck.pptx"), Office::App::keynote, path("deck.mov"), "QuickTime movie"));
        const std::optional<fixtures::Probe> movie = fixtures::probe(path("deck.mov"), true);
        QVERIFY(movie);
        // One frame for each slide, held for a fixed time: two slides over 10 seconds make 5
        // seconds each.
        QCOMPARE(movie->frames, 2);
        QVERIFY(qAbs(movie->duration - 10) < 0.1);
    }

    void spreadsheetsGiveAFilePerSheet()
    {
        // The first sheet has a cell with a comma and one with an accented letter, to try the
        // quoting and the encoding of the CSV.
        const QString book = fixtures::write(path("book.fods"), R"(<?xml version="1.0" encoding="UTF-8"?>
<office:document xmlns:office="urn:oasis:names:tc:opendocument:xmlns:office:1.0"
 xmlns:table="urn:oasis:names:tc:opendocument:xmlns:table:1.0" xmlns:text="urn:oasis:names:tc:opendocument:xmlns:text:1.0"
 office:version="1.2" office:mimetype="application/vnd.oasis.opendocument.spreadsheet">
 <office:body><office:spreadsheet>
  <table:table table:name="First"><table:table-row><table:table-cell office:value-type="string"><text:p>a, b</text:p></table:table-cell><table:table-cell office:value-type="string"><text:p>café</text:p></table:table-cell></table:table-row></table:table>
  <table:table table:name="Second"><table:table-row><table:table-cell office:value-type="string"><text:p>z</text:p></table:table-cell></table:table-row></table:table>
 </office:spreadsheet></office:body>
</office:document>
)");
        QVERIFY(Office::exportFile(book, Office::App::numbers, path("book.csv"), "CSV"));
        // Asks which files were really written for the path that was requested, since a book with
        // two sheets cannot fit in one CSV.
        const QStringList sheets = Office::made(path("book.csv"));
        QCOMPARE(sheets.size(), 2);
        // Only the cell with the comma is quoted, and é stands as its two UTF-8 bytes, C3 A9.
        // Trimming takes off the line end.
        QCOMPARE(fixtures::read(sheets.first()).trimmed(), QByteArray("\"a, b\",caf\xc3\xa9"));
        // And a table file through the suite: the tab-separated one read as such.
        const QString tsv = fixtures::write(path("table.tsv"), "left\tright\n");
        // If the tab were not taken as the separator, the row would be one cell and the CSV below
        // could not read "left,right".
        QVERIFY(Office::exportFile(tsv, Office::App::numbers, path("table.xlsx"), "Microsoft Excel"));
        QVERIFY(Office::exportFile(path("table.xlsx"), Office::App::numbers, path("table-back.csv"), "CSV"));
        // With a single sheet the output lies at the very path asked for, so it is read without
        // asking Office::made.
        QCOMPARE(fixtures::read(path("table-back.csv")).trimmed(), QByteArray("left,right"));
    }

    // An office that runs into its memory limit on a table: the file is too large to convert here, nothing is
    // given as written, and the next file starts a new office.
    void aTableTooLargeForTheMemoryLimit()
    {
        // Rows are added until the text passes 12 MB. Row 2, for example, reads "2,name2,14.5,a
        // note".
        QByteArray rows = "id,name,value,note\n";
        for (int i = 0; rows.size() < 12'000'000; ++i)
            rows += QByteArray::number(i) + ",name" + QByteArray::number(i) + "," + QByteArray::number(i * 7.25) + ",a note\n";
        const QString table = fixtures::write(path("large.csv"), rows);
        const QString small = fixtures::write(path("small.csv"), "left,right\n");
        platform::LibreOfficeSuite::Limits limits;
        // Room for the office and a small table, not for 12 MB of rows (which take over 600 MB).
        limits.memory = quint64(400) << 20;
        // Used directly and not registered as the service. Only this object has the limit of 400
        // MiB, and it ends with the test.
        platform::LibreOfficeSuite suite(limits);
        QDir().mkpath(path("large"));
        QLoggingCategory::setFilterRules(QStringLiteral("ondrel.platform.warning=true"));
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("large.csv is too large to convert here"));
        // An empty list is the answer for a failed file; no partly written output is named.
        QCOMPARE(suite.convert(table, "xlsx:Calc MS Excel 2007 XML", path("large"), {}), QStringList());
        QLoggingCategory::setFilterRules(QStringLiteral("ondrel.*=false"));
        QDir().mkpath(path("small"));
        // The same suite object must still work after its office ran out of memory.
        QCOMPARE(suite.convert(small, "xlsx:Calc MS Excel 2007 XML", path("small"), {}), QStringList{path("small/small.xlsx")});
    }
};

ONDREL_TEST(LibreOfficeTest)
#include "tst_libreoffice.moc"
