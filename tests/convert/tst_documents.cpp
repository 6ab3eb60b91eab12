/*
 * Tests reading and writing of documents: telling kinds by file name, decoding text, Markdown,
 * HTML and PDF, limiting HTML nesting, and writing each format. Most tests make a TempHome, write
 * small inputs into it, pass them through Documents::read or Documents::html to get a RichText,
 * and check that text or the files Documents::write makes from it. Office formats run against a
 * fake suite, so only the hand-over to it is tested. Failed writes are checked for what they leave
 * behind as well as for their result.
 */
#include "convert/documenthtml.h"
#include "convert/documents.h"
#include "convert/htmlnesting.h"
#include "convert/markdown.h"
#include "convertfixtures.h"
#include "platform/fake/fakeofficesuite.h"
#include "platform/leftovers.h"
#include "platform/registry.h"
#include "temphome.h"
#include "testrunner.h"

#include <QDir>
#include <QFileInfo>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>

#include <poppler-qt6.h>

namespace {

const QString secret = QStringLiteral("SECRET-KEY-MATERIAL");

// Gives −1 for a file Poppler can't load, so a broken PDF never matches an expected count.
int pageCount(const QString &pdf)
{
    const std::unique_ptr<Poppler::Document> document = Poppler::Document::load(pdf);
    return document ? document->numPages() : -1;
}

} // namespace

// Tests that touch files each create their own TempHome, so they share no files and can run in any
// order. The exception to such isolation is the process environment, which pdfPages() changes and
// puts back.
class DocumentsTest final : public QObject {
    Q_OBJECT

    QString path(const TempHome &home, const QString &name) { return home.filePath(name); }

private Q_SLOTS:
    void kinds_data()
    {
        // Upper and mixed case are deliberate: extensions must match whatever their case. At most
        // one kind holds for a name, and a PDF is none of the three although Documents::read
        // accepts it.
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("document");
        QTest::addColumn<bool>("epub");
        QTest::addColumn<bool>("subtitles");
        QTest::newRow("upper-case docx") << "REPORT.DOCX" << true << false << false;
        QTest::newRow("Markdown") << "notes.Markdown" << true << false << false;
        QTest::newRow("htm") << "a.HTM" << true << false << false;
        QTest::newRow("rtfd") << "b.rtfd" << true << false << false;
        QTest::newRow("epub") << "book.EPUB" << false << true << false;
        QTest::newRow("srt") << "film.SRT" << false << false << true;
        QTest::newRow("vtt") << "film.vtt" << false << false << true;
        QTest::newRow("no extension") << "README" << false << false << false;
        QTest::newRow("pdf") << "paper.pdf" << false << false << false;
    }
    void kinds()
    {
        QFETCH(QString, name);
        QFETCH(bool, document);
        QFETCH(bool, epub);
        QFETCH(bool, subtitles);
        // Nothing is created under /x/, so the kind has to come from the name alone.
        QCOMPARE(Documents::isDocument("/x/" + name), document);
        QCOMPARE(Documents::isEPUB("/x/" + name), epub);
        QCOMPARE(Documents::isSubtitles("/x/" + name), subtitles);
    }

    void readsTextAsUtf8ElseLatin1()
    {
        TempHome home;
        // The bytes c3 a9 are é in UTF-8, and the CR LF line end comes out as a single line feed.
        const std::optional<RichText> utf8 = Documents::read(fixtures::write(path(home, "u.txt"), "caf\xc3\xa9\r\nline"));
        QVERIFY(utf8);
        QCOMPARE(utf8->plainText(), QStringLiteral("café\nline"));
        // A lone e9 is not valid UTF-8, since it announces two more bytes that never come; read as
        // Latin-1 it is é.
        const std::optional<RichText> latin = Documents::read(fixtures::write(path(home, "l.txt"), "caf\xe9"));
        QVERIFY(latin);
        QCOMPARE(latin->plainText(), QStringLiteral("café"));
        // Plain text carries no font of its own, so the reader supplies one of 13 points; this
        // looks at the first fragment of the first block.
        QCOMPARE(latin->document().begin().begin().fragment().charFormat().font().pointSizeF(), 13.0);
        // An empty file is a readable, empty text, while a missing one gives no text at all.
        // Callers can tell the two apart.
        const std::optional<RichText> empty = Documents::read(fixtures::write(path(home, "e.txt"), ""));
        QVERIFY(empty && empty->isEmpty());
        QVERIFY(!Documents::read(path(home, "missing.txt")));
    }

    void readsMarkdownOnlyAsUtf8()
    {
        TempHome home;
        const std::optional<RichText> text = Documents::read(fixtures::write(path(home, "a.md"), "# Head\n\nSome *text*"));
        QVERIFY(text);
        QCOMPARE(text->plainText(), QStringLiteral("Head\nSome text"));
        // The same byte that falls back to Latin-1 in a .txt file makes Markdown unreadable.
        QVERIFY(!Documents::read(fixtures::write(path(home, "b.markdown"), "caf\xe9")));
    }

    // Pictures come from data: URLs and from inside the document's folder, never from outside it or the web.
    void htmlPicturesStayInTheirFolder()
    {
        TempHome home;
        QDir().mkpath(path(home, "site/images"));
        // The space in the file name checks that %20 in the page's address is decoded before the
        // file is looked up.
        fixtures::write(path(home, "site/images/in side.png"), fixtures::png());
        fixtures::write(path(home, "outside.png"), fixtures::png());
        const QString dataUrl = "data:image/png;base64," + QString::fromLatin1(fixtures::png().toBase64());
        // The letters between the pictures show that dropping a picture leaves the text around it
        // alone.
        const QString page = fixtures::write(path(home, "site/page.html"),
            ("<p>A<img src=\"images/in%20side.png\">B<img src=\"../outside.png\">C<img src=\"file://"
             + path(home, "outside.png") + "\">D<img src=\"http://127.0.0.1:9/x.png\">E<img src=\"" + dataUrl
             + "\">F<img src=\"missing.png\">G</p>").toUtf8());
        const std::optional<RichText> text = Documents::read(page);
        QVERIFY(text);
        QCOMPARE(DocumentHtml::imageNames(text->document()), (QStringList{"images/in%20side.png", dataUrl}));
        // Qt puts an object replacement character where a picture stands, so it has to go before
        // the letters are compared.
        QCOMPARE(text->plainText().remove(QChar::ObjectReplacementCharacter), QStringLiteral("ABCDEFG"));
        // Without a base folder nothing local is read.
        const std::optional<RichText> bare = Documents::html("<img src=\"file://" + path(home, "outside.png") + "\">x");
        QVERIFY(bare && DocumentHtml::imageNames(bare->document()).isEmpty());
    }

    // Nesting past the depth is flattened before the reader sees it, the words kept; HTML within it, and the
    // elements that close themselves, comments and scripts, pass as they are.
    void deepNestingIsFlattened_data()
    {
        QTest::addColumn<QString>("html");
        QTest::addColumn<QString>("expected");
        // With the limit of 2 used below, blockquote and b both sit at depth 2 inside the div, so
        // nothing changes.
        QTest::newRow("within") << QStringLiteral("<div><blockquote>a</blockquote><b>c</b></div>")
                                << QStringLiteral("<div><blockquote>a</blockquote><b>c</b></div>");
        // The third div is at depth 3: its tags go, while its word stays inside the second div.
        QTest::newRow("past") << QStringLiteral("<div><div><div>a</div>b</div></div>") << QStringLiteral("<div><div>a b</div></div>");
        // Browsers end an open li or p when the next one starts. Counting each as one level deeper
        // would go past 2 here and strip tags from ordinary lists.
        QTest::newRow("unclosed paragraphs and items") << QStringLiteral("<ul><li>a<li>b<p>c<p>d</ul>")
                                                       << QStringLiteral("<ul><li>a<li>b<p>c<p>d</ul>");
        // Tags inside a script or a comment are just text and must not add to the depth, or the i
        // after them would be lost.
        QTest::newRow("markup in a script and a comment") << QStringLiteral("<script>'<div><div><div>'</script><!-- <div><div><div> --><i>x</i>")
                                                          << QStringLiteral("<script>'<div><div><div>'</script><!-- <div><div><div> --><i>x</i>");
        // The > inside the quoted title does not end the div tag. The em is at depth 3 and is
        // removed.
        QTest::newRow("quoted >") << QStringLiteral("<div title=\"a>b\"><span><em>x</em></span></div>")
                                  << QStringLiteral("<div title=\"a>b\"><span>x</span></div>");
    }
    void deepNestingIsFlattened()
    {
        QFETCH(QString, html);
        QFETCH(QString, expected);
        // Spaces are taken out of both sides, so the cases fix the tags and words but not the
        // spacing left where a tag was removed.
        QCOMPARE(HtmlNesting::capped(html, 2).remove(u' '), expected.remove(u' '));
    }

    // A page of 100,000 nested quotations reads at once, its word kept.
    void aNestingBombReads()
    {
        const QString html = QStringLiteral("<blockquote>").repeated(100000) + QStringLiteral("deep")
                             + QStringLiteral("</blockquote>").repeated(100000);
        // Goes through the reader itself instead of calling HtmlNesting directly, which shows that
        // the flattening is applied when a page is read.
        const std::unique_ptr<QTextDocument> document = DocumentHtml::read(html, std::nullopt, std::nullopt);
        QCOMPARE(document->toPlainText().trimmed(), QStringLiteral("deep"));
    }

    void writesEachFormat()
    {
        TempHome home;
        fixtures::write(path(home, "pic.png"), fixtures::png(8, 8));
        // The folder passed as the last argument is what lets the relative pic.png be found.
        const std::optional<RichText> text = Documents::html(
            "<h1>Title</h1><p>Some <b>bold</b> and <a href=\"https://example.com/\">a link</a>.<img src=\"pic.png\"></p>"
            "<ul><li>one</li></ul>", home.path());
        QVERIFY(text);

        QVERIFY(Documents::write(*text, "txt", path(home, "out.txt")));
        // Plain text drops the link's address, the list's bullet and the picture, and leaves no
        // replacement character behind.
        QCOMPARE(QString::fromUtf8(fixtures::read(path(home, "out.txt"))), QStringLiteral("Title\nSome bold and a link.\none"));
        QVERIFY(Documents::write(*text, "md", path(home, "out.md")));
        // Markdown keeps the address and the bullet but leaves the picture out.
        QCOMPARE(QString::fromUtf8(fixtures::read(path(home, "out.md"))),
                 QStringLiteral("# Title\n\nSome **bold** and [a link](https://example.com/).\n\n- one\n"));
        // HTML carries its picture along and reads back with it, from anywhere.
        QVERIFY(Documents::write(*text, "html", path(home, "out.html")));
        // With the original gone, the picture can only come from the HTML file itself, where it is
        // held as a data: URL.
        QFile::remove(path(home, "pic.png"));
        const std::optional<RichText> html = Documents::read(path(home, "out.html"));
        QVERIFY(html);
        QCOMPARE(DocumentHtml::imageNames(html->document()).size(), 1);
        QVERIFY(DocumentHtml::imageNames(html->document()).first().startsWith("data:image/png;base64,"));
        QVERIFY(html->plainText().contains("Some bold and a link."));
        QVERIFY(Documents::write(*text, "odt", path(home, "out.odt")));
        // OpenDocument wants an uncompressed "mimetype" entry at the front of the ZIP. A local
        // header takes 30 bytes, then come the 8 letters of the name and the 39 of the type, 47 in
        // all; compression or an extra field would break this match.
        QCOMPARE(fixtures::read(path(home, "out.odt")).mid(30, 47), QByteArray("mimetypeapplication/vnd.oasis.opendocument.text"));
        QVERIFY(Documents::write(*text, "pdf", path(home, "out.pdf")));
        const std::optional<RichText> pdf = Documents::read(path(home, "out.pdf"));
        QVERIFY(pdf && pdf->plainText().contains("Some bold and a link."));
    }

    void refusesOtherFormatsAndFailedWrites()
    {
        TempHome home;
        const RichText text = RichText::fromPlainText("x", QFont());
        // Writing takes fewer names than reading: htm and rtfd count as documents when read yet
        // are refused here, and so is DOCX, because the extension must be given in lower case.
        for (const QString extension : {"doc", "rtfd", "htm", "epub", "DOCX", "xyz"}) {
            QVERIFY(!Documents::write(text, extension, path(home, "out." + extension)));
            QVERIFY(!QFileInfo::exists(path(home, "out." + extension)));
        }
        // These formats are all known, so the missing folder is the obstacle; a write must fail
        // without creating it.
        for (const QString extension : {"txt", "md", "html", "odt", "pdf", "docx", "rtf"}) {
            QVERIFY2(!Documents::write(text, extension, path(home, "gone/out." + extension)), qPrintable(extension));
            QVERIFY(!QDir(path(home, "gone")).exists());
        }
        // Nothing is left where the write went, not even a temporary file: this process's work folder holds
        // only its own lock and notes.
        const QString work = platform::leftovers::workFolder();
        // Only this process's work folder may stand there, so a write can't have opened another
        // one beside it.
        QCOMPARE(QDir(path(home, "runtime/ondrel")).entryList(QDir::NoDotAndDotDot | QDir::AllEntries),
                 QStringList{QFileInfo(work).fileName()});
        QStringList inWork = QDir(work).entryList(QDir::NoDotAndDotDot | QDir::AllEntries);
        inWork.removeAll(QStringLiteral("lock"));
        inWork.removeAll(QStringLiteral("made"));
        QCOMPARE(inWork, QStringList());
    }

    // A name that holds data is the user's: it is never written over. An empty file that reserved the name is
    // taken, and an empty text is a whole (empty) text file.
    void writesOnlyFreeNames()
    {
        TempHome home;
        const RichText text = RichText::fromPlainText("new", QFont());
        for (const QString extension : {"txt", "odt", "pdf"}) {
            // Four bytes of content are enough to make the name taken; the failed write must leave
            // them unchanged.
            const QString owned = fixtures::write(path(home, "owned." + extension), "mine");
            QVERIFY2(!Documents::write(text, extension, owned), qPrintable(extension));
            QCOMPARE(fixtures::read(owned), QByteArray("mine"));
            // A file of zero bytes counts as a reserved name, which the write may fill.
            const QString reserved = fixtures::write(path(home, "reserved." + extension), "");
            QVERIFY2(Documents::write(text, extension, reserved), qPrintable(extension));
            QVERIFY(QFileInfo(reserved).size() > 0);
        }
        QVERIFY(Documents::write(RichText(), "txt", path(home, "empty.txt")));
        QVERIFY(QFileInfo(path(home, "empty.txt")).isFile());
        QCOMPARE(QFileInfo(path(home, "empty.txt")).size(), 0);
        // Hidden files are listed too, so a temporary file left under a dotted name would also be
        // found.
        QCOMPARE(QDir(home.path()).entryList({"*.sb-*"}, QDir::Files | QDir::Hidden), QStringList());
    }

    void pdfPages()
    {
        TempHome home;
        // Fixes the paper size, which would otherwise depend on the machine's settings.
        qputenv("PAPERSIZE", "a4");
        QVERIFY(Documents::pdf(RichText::fromPlainText("One line", QFont()), path(home, "one.pdf")));
        QCOMPARE(pageCount(path(home, "one.pdf")), 1);
        const std::unique_ptr<Poppler::Document> one = Poppler::Document::load(path(home, "one.pdf"));
        // A4 is 210 × 297 mm; at 72 points to the inch that is 595.28 × 841.89, rounded to 595 ×
        // 842.
        QCOMPARE(one->page(0)->pageSizeF().toSize(), QSize(595, 842));
        // An empty text still gives one blank page rather than a PDF without pages.
        QVERIFY(Documents::pdf(RichText(), path(home, "empty.pdf")));
        QCOMPARE(pageCount(path(home, "empty.pdf")), 1);

        QStringList lines;
        // On one A4 page 200 lines would have about 4 points of height each, so the text has to
        // run over.
        for (int i = 0; i < 200; ++i)
            lines << QStringLiteral("Line %1").arg(i);
        QVERIFY(Documents::pdf(RichText::fromPlainText(lines.join('\n'), QFont()), path(home, "long.pdf")));
        QVERIFY(pageCount(path(home, "long.pdf")) > 1);
        // Every line arrives whole on some page.
        const std::optional<RichText> back = Documents::read(path(home, "long.pdf"));
        QVERIFY(back);
        for (const char *line : {"Line 0", "Line 99", "Line 199"})
            QVERIFY(back->plainText().contains(line));
        // The environment belongs to the whole process, so the setting must not reach later tests.
        qunsetenv("PAPERSIZE");
    }

    void readsPdfPageTexts()
    {
        TempHome home;
        QVERIFY(fixtures::writePdf(path(home, "three.pdf"), {"alpha", "beta", "gamma"}));
        const std::optional<RichText> text = Documents::read(path(home, "three.pdf"));
        QVERIFY(text);
        QCOMPARE(text->plainText().simplified(), QStringLiteral("alpha beta gamma"));
        // A blank line separates the pages, so three pages have two separators.
        QCOMPARE(text->plainText().count("\n\n"), 2);
        QVERIFY(fixtures::writePdf(path(home, "blank.pdf"), {"", ""}));
        // Pages without any text count as unreadable, unlike an empty text file, which reads as an
        // empty text.
        QVERIFY(!Documents::read(path(home, "blank.pdf")));
        QVERIFY(!Documents::read(fixtures::write(path(home, "broken.pdf"), "%PDF-1.4 nothing else")));
    }

    // The word-processing formats go through the office suite: read as the HTML it exports, written from an
    // OpenDocument file it converts.
    void officeFormatsGoThroughTheSuite()
    {
        TempHome home;
        platform::FakeOfficeSuite suite;
        // Declared after `suite`, so it is destroyed first, while the suite it refers to still
        // exists.
        platform::ScopedService<platform::OfficeSuite> guard(suite);
        // Plays the suite: for an HTML export it writes the page and its picture into the call's
        // folder and returns the paths of what it made; for other filters it copies the source as
        // the result.
        suite.script = [](const platform::FakeOfficeSuite::Call &call) -> QStringList {
            if (call.filter.startsWith("html")) {
                fixtures::write(call.folder + "/letter_html_1.png", fixtures::png());
                return {fixtures::write(call.folder + "/letter.html", "<p>Dear <b>you</b><img src=\"letter_html_1.png\"></p>"),
                        call.folder + "/letter_html_1.png"};
            }
            return platform::FakeOfficeSuite::copySource(call);
        };
        // The content needs no real DOCX structure, because the fake suite answers without parsing
        // it.
        const std::optional<RichText> text = Documents::read(fixtures::write(path(home, "letter.docx"), "PK"));
        QVERIFY(text);
        QCOMPARE(text->plainText().remove(QChar::ObjectReplacementCharacter), QStringLiteral("Dear you"));
        QCOMPARE(suite.calls.last().filter, QStringLiteral("html:HTML (StarWriter)"));
        // The picture was read before the suite's folder went.
        QCOMPARE(DocumentHtml::imageNames(text->document()).size(), 1);
        // The pixels must already be in the document, as the picture's relative name leads nowhere
        // once the folder is gone.
        QVERIFY(!text->document().resource(QTextDocument::ImageResource, QUrl("letter_html_1.png")).isNull());

        QVERIFY(Documents::write(*text, "docx", path(home, "out.docx")));
        QCOMPARE(suite.calls.last().filter, QStringLiteral("docx:MS Word 2007 XML"));
        // The suite is handed an OpenDocument file named after the output, so writing DOCX also
        // depends on the ODT writer.
        QVERIFY(suite.calls.last().source.endsWith("/out.odt"));
        QVERIFY(QFileInfo(path(home, "out.docx")).size() > 0);
        // The suite making nothing is a failed write that leaves nothing.
        suite.script = {};
        QVERIFY(!Documents::write(*text, "rtf", path(home, "out.rtf")));
        QVERIFY(!QFileInfo::exists(path(home, "out.rtf")));
        // Reading fails in the same way when the suite makes nothing, even though letter.docx is
        // still there.
        QVERIFY(!Documents::read(path(home, "letter.docx")));
    }
};

ONDREL_TEST(DocumentsTest)
#include "tst_documents.moc"
