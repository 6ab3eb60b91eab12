/*
 * Builds small books on disk, reads them through Documents::read and checks the text and picture
 * names that come out. Each test that reads a book has its own TempHome and checks afterwards that
 * no unpacking folder is left below its runtime folder. Entry names and the pattern helper are
 * checked directly, without a book.
 */
#include "convert/documenthtml.h"
#include "convert/documents.h"
#include "convert/epub.h"
#include "backends/archive/epubunpack.h"
#include "convertfixtures.h"
#include "temphome.h"
#include "testrunner.h"

#include <QDir>
#include <QFileInfo>
#include <QTest>
#include <QTextDocument>

using fixtures::Book;

namespace {

// The head carries the title "T", which none of the expected texts contains, so a reader that let
// the head through would fail the comparisons.
QByteArray chapter(const QByteArray &body)
{
    return "<?xml version=\"1.0\" encoding=\"utf-8\"?><html xmlns=\"http://www.w3.org/1999/xhtml\"><head><title>T</title>"
           "<link rel=\"stylesheet\" href=\"style.css\"/></head><body class=\"c\">" + body + "</body></html>";
}

// A folder that was never made also gives an empty list, so a read that fails before unpacking
// passes as well.
QStringList leftovers(const TempHome &home)
{
    return QDir(home.filePath("runtime/ondrel")).entryList({"ondrel-epub-*"}, QDir::AllEntries | QDir::NoDotAndDotDot);
}

} // namespace

class EpubTest final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void readsTheSpineInOrder()
    {
        TempHome home;
        Book book;
        // Listed in another order than the spine, so reading by the manifest would give the wrong
        // text. The %20 has to be decoded to find "two words.xhtml".
        book.manifest = {{"c2", "Text/two%20words.xhtml"}, {"c1", "Text/ch1.xhtml"}, {"nav", "nav.xhtml"},
                         {"c3", "plain.xhtml"}, {"bad", "Text/latin.xhtml"}};
        // "missing" has no manifest entry and is passed over; "nav" is in the manifest but not
        // here, so its text must not appear.
        book.spine = {"c1", "missing", "c2", "bad", "c3"};
        // The lone byte E9 in latin.xhtml is not valid UTF-8: that chapter drops out and the ones
        // after it are still read. plain.xhtml has no html or body around it and still counts.
        book.files = {
            {"OEBPS/Text/ch1.xhtml", chapter("<p>One<img src=\"../Images/a.png\"/><img src=\"https://example.com/b.png\"/></p>")},
            {"OEBPS/Text/two words.xhtml", chapter("<p>Two</p>")},
            {"OEBPS/Text/latin.xhtml", "<body>caf\xe9</body>"},
            {"OEBPS/plain.xhtml", "<p>Three<img src=\"Images/a.png\"/></p>"},
            {"OEBPS/Images/a.png", fixtures::png()},
            {"OEBPS/nav.xhtml", chapter("<p>Navigation</p>")},
        };
        const QString path = home.filePath("book.epub");
        QVERIFY(fixtures::writeEpub(path, book));
        const std::optional<RichText> text = Documents::read(path);
        QVERIFY(text);
        // A picture stands in the plain text as an object replacement character, which would
        // otherwise stay attached to "One" and "Three".
        QCOMPARE(text->plainText().remove(QChar::ObjectReplacementCharacter).split('\n', Qt::SkipEmptyParts),
                 (QStringList{"One", "Two", "Three"}));
        // The chapter's picture, its source rewritten from its folder; the web's is left out.
        QCOMPARE(DocumentHtml::imageNames(text->document()), (QStringList{"Text/../Images/a.png", "Images/a.png"}));
        QVERIFY(leftovers(home).isEmpty());
    }

    void failures()
    {
        TempHome home;
        QVERIFY(!Documents::read(fixtures::write(home.filePath("zip.epub"), "not a zip at all")));
        // The only chapter is named but never packed: a book with nothing readable gives no value,
        // not an empty text.
        Book none;
        none.manifest = {{"c1", "missing.xhtml"}};
        none.spine = {"c1"};
        QVERIFY(fixtures::writeEpub(home.filePath("none.epub"), none));
        QVERIFY(!Documents::read(home.filePath("none.epub")));
        QVERIFY(fixtures::writeZip(home.filePath("nocontainer.epub"), {{"mimetype", "application/epub+zip"}}));
        QVERIFY(!Documents::read(home.filePath("nocontainer.epub")));
        QVERIFY(leftovers(home).isEmpty());
        // "(" is not a valid pattern; it gives an empty list.
        QVERIFY(EPUB::all("(", "text").isEmpty());
        QCOMPARE(EPUB::all("<a[^>]*>", "<a x><b><a>"), (QStringList{"<a x>", "<a>"}));
    }

    void entryNames_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("safe");
        QTest::newRow("plain") << "OEBPS/a.xhtml" << true;
        QTest::newRow("folder") << "OEBPS/" << true;
        QTest::newRow("parent") << "OEBPS/../../x" << false;
        QTest::newRow("only parent") << ".." << false;
        QTest::newRow("absolute") << "/etc/passwd" << false;
        // Refused although a backslash is an ordinary character in a Linux file name.
        QTest::newRow("backslashes") << "..\\x" << false;
        QTest::newRow("drive") << "C:/x" << false;
        QTest::newRow("dot") << "./x" << false;
        QTest::newRow("empty") << "" << false;
    }
    void entryNames()
    {
        QFETCH(QString, name);
        QFETCH(bool, safe);
        QCOMPARE(EpubUnpack::isSafeName(name), safe);
    }

    // A crafted book reaches for a file outside it in every way a book can: a chapter named by climbing out
    // or by its absolute path, a symbolic link, entries that climb out, pictures by path and by file URL.
    void staysInsideTheBook()
    {
        TempHome home;
        const QString secretFile = fixtures::write(home.filePath("id_rsa"), "SECRET-KEY-MATERIAL");
        const QString secretPicture = fixtures::write(home.filePath("secret.png"), fixtures::png());
        // Forty steps up are more than the folder is deep, and ".." at the root stays at the root.
        // The leading slash is cut off, so "/tmp/h/id_rsa" ends as "../../tmp/h/id_rsa" with more
        // steps in front.
        const QString climb = QString("../").repeated(40) + secretFile.mid(1);
        Book book;
        book.manifest = {{"up", climb}, {"abs", secretFile}, {"url", "file://" + secretFile}, {"link", "link.xhtml"},
                         {"ok", "ok.xhtml"}};
        book.spine = {"up", "abs", "url", "link", "ok"};
        // A zip keeps a link's target as the entry's content, so link.xhtml holds the path of the
        // file outside.
        book.files = {
            {"OEBPS/link.xhtml", secretFile.toUtf8(), true},
            {"../escaped.txt", "out"},
            {"/tmp/absolute-entry.txt", "out"},
            {"OEBPS/ok.xhtml", chapter(("<p>Safe<img src=\"file://" + secretPicture + "\"/><img src=\""
                                        + QString("../").repeated(40) + secretPicture.mid(1) + "\"/></p>").toUtf8())},
        };
        QVERIFY(fixtures::writeEpub(home.filePath("crafted.epub"), book));
        const std::optional<RichText> text = Documents::read(home.filePath("crafted.epub"));
        QVERIFY(text);
        // The four refused chapters do not fail the book; the one good chapter is still read.
        QCOMPARE(text->plainText().trimmed(), QStringLiteral("Safe"));
        QVERIFY(!text->plainText().contains("SECRET"));
        QVERIFY(DocumentHtml::imageNames(text->document()).isEmpty());
        // One step out of an unpacking folder in runtime/ondrel is runtime/ondrel itself; the
        // folder above is looked at too.
        QVERIFY(!QFileInfo::exists(home.filePath("runtime/escaped.txt")));
        QVERIFY(!QFileInfo::exists(home.filePath("runtime/ondrel/escaped.txt")));
        QVERIFY(!QFileInfo::exists("/tmp/absolute-entry.txt"));
        QVERIFY(leftovers(home).isEmpty());
    }
};

ONDREL_TEST(EpubTest)
#include "tst_epub.moc"
