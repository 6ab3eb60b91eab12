/*
 * Checks the Markdown conversions in both directions: text to HTML with html and inlineHtml, and
 * rich text back to Markdown with from. The HTML side is compared line by line once body has taken
 * off the fixed frame. For the other side, Writer builds documents with explicit font sizes,
 * because headings are told from body text by size and boldness. The last test joins both
 * directions through Documents::html.
 */
#include "convert/documents.h"
#include "convert/markdown.h"
#include "testrunner.h"

#include <QTest>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextList>

namespace {

// The exact first line of every page the conversion gives. It is compared as a whole, so a change
// to the page's style has to be made here too.
const QString head = QStringLiteral("<html><head><meta charset=\"utf-8\"><style>body{font:13px -apple-system,Helvetica}"
                                    "</style></head><body>");

// The lines between the head line and the closing line.
QStringList body(const QString &markdown)
{
    // Works on the line structure: one line for the head, one for each block or tag, one for the
    // end.
    QStringList lines = Markdown::html(markdown).split(u'\n');
    // A page without its frame gives a marker that no expected list contains, so the comparison
    // fails and shows why.
    if (lines.size() < 2 || lines.first() != head || lines.last() != QLatin1String("</body></html>"))
        return {QStringLiteral("<malformed>")};
    // Empty Markdown gives just the two frame lines, and then this is an empty list.
    return lines.mid(1, lines.size() - 2);
}

// Builds rich text paragraph by paragraph.
class Writer {
public:
    Writer() : m_cursor(m_document.get()) {}

    // Each call starts from a fresh format, so bold, italic or a link never runs on into the next
    // piece. The default of 12 points serves as the body size throughout the tests.
    Writer &run(const QString &text, qreal size = 12, bool bold = false, bool italic = false, const QString &link = {})
    {
        QTextCharFormat format;
        format.setFontPointSize(size);
        format.setFontWeight(bold ? QFont::Bold : QFont::Normal);
        format.setFontItalic(italic);
        if (!link.isEmpty()) {
            format.setAnchor(true);
            format.setAnchorHref(link);
        }
        m_cursor.insertText(text, format);
        return *this;
    }
    Writer &paragraph()
    {
        // Fresh formats are passed because a block inserted without them takes over those of the
        // block before, including its place in a list.
        m_cursor.insertBlock(QTextBlockFormat(), QTextCharFormat());
        return *this;
    }
    // Makes the current paragraph an item of a new list.
    Writer &listItem(const QString &text, QTextListFormat::Style style, int level)
    {
        // Every call creates a list of its own from the paragraph the cursor is in, so two items
        // in a row are two lists with one item each. Call paragraph() between items, or the texts
        // end up in one.
        QTextListFormat list;
        list.setStyle(style);
        list.setIndent(level);
        m_cursor.createList(list);
        return run(text);
    }
    // Gives the document away, so it has to be the last call on a Writer.
    RichText text() { return RichText(std::move(m_document)); }

private:
    // Must stay declared before the cursor, which the constructor creates from this document.
    std::unique_ptr<QTextDocument> m_document = std::make_unique<QTextDocument>();
    QTextCursor m_cursor;
};

} // namespace

// Needs no office, no files and no shared state: each test builds its own input, so they can run
// singly and in any order.
class MarkdownTest final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void headAndClosingLines()
    {
        // An empty text still gives a full page, of two lines.
        QCOMPARE(Markdown::html(QString()), head + QStringLiteral("\n</body></html>"));
    }

    void paragraphRules_data()
    {
        QTest::addColumn<QString>("markdown");
        QTest::addColumn<QStringList>("expected");
        // The list starts right below the paragraph: no blank line is needed to end one and open
        // the other.
        QTest::newRow("a heading, a paragraph and a list")
            << "# Title\n\nOne *word* & more\n- a\n- b"
            << QStringList{"<h1>Title</h1>", "<p>One <i>word</i> &amp; more</p>", "<ul>", "<li>a</li>", "<li>b</li>", "</ul>"};
        // A single line break becomes a space, and only the blank line starts a new paragraph.
        QTest::newRow("lines join into one paragraph") << "one\ntwo\n\nthree"
            << QStringList{"<p>one two</p>", "<p>three</p>"};
        QTest::newRow("crlf reads as lf") << "one\r\ntwo\r\n\r\nthree"
            << QStringList{"<p>one two</p>", "<p>three</p>"};
        // HTML has six heading levels, so seven marks are plain text, as is a mark without a space
        // after it. Both lines then join into one paragraph.
        QTest::newRow("heading levels") << "###### six\n####### seven\n#nospace"
            << QStringList{"<h6>six</h6>", "<p>####### seven #nospace</p>"};
        // A change of marker kind closes the open list before the next one opens.
        QTest::newRow("ordered then unordered") << "1. one\n2. two\n- three"
            << QStringList{"<ol>", "<li>one</li>", "<li>two</li>", "</ol>", "<ul>", "<li>three</li>", "</ul>"};
        // The first row starts with an Arabic-Indic digit three, which counts as a number; the
        // number itself is not carried into the HTML. Star and plus are one kind, so their items
        // share a list.
        QTest::newRow("other numerals and markers") << "٣. three\n* star\n+ plus"
            << QStringList{"<ol>", "<li>three</li>", "</ol>", "<ul>", "<li>star</li>", "<li>plus</li>", "</ul>"};
        // A list number needs a point and then a space: "1.5" lacks the space and "12 monkeys" the
        // point.
        QTest::newRow("a decimal number is text") << "1.5 litres\n12 monkeys"
            << QStringList{"<p>1.5 litres 12 monkeys</p>"};
        QTest::newRow("a paragraph line closes the list") << "- a\nafter"
            << QStringList{"<ul>", "<li>a</li>", "</ul>", "<p>after</p>"};
        // The space after the mark may be missing, and each quoted line becomes a block of its
        // own.
        QTest::newRow("quotes") << "> one\n>two"
            << QStringList{"<blockquote>one</blockquote>", "<blockquote>two</blockquote>"};
        // Between the fences lines keep their indent and are escaped, but are not read as
        // Markdown. The language name after the opening fence is dropped.
        QTest::newRow("code block") << "text\n```cpp\n  <b>&x</b>\n- not a list\n```\nafter"
            << QStringList{"<p>text</p>", "<pre><code>", "  &lt;b&gt;&amp;x&lt;/b&gt;", "- not a list", "</code></pre>", "<p>after</p>"};
        QTest::newRow("unclosed fence closes at the end") << "```\ncode"
            << QStringList{"<pre><code>", "code", "</code></pre>"};
        QTest::newRow("indented lines are trimmed") << "  \t# Head\t\n   para  "
            << QStringList{"<h1>Head</h1>", "<p>para</p>"};
    }
    void paragraphRules()
    {
        QFETCH(QString, markdown);
        QFETCH(QStringList, expected);
        QCOMPARE(body(markdown), expected);
    }

    void inlineRules_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected");
        QTest::newRow("escapes") << "a < b > c & d" << "a &lt; b &gt; c &amp; d";
        QTest::newRow("code") << "`x<y`" << "<code>x&lt;y</code>";
        // A code span does not shield its content from the emphasis rules.
        QTest::newRow("emphasis inside code still turns") << "`a *b* c`" << "<code>a <i>b</i> c</code>";
        QTest::newRow("link") << "[here](http://x.org/?a=1&b=2)" << "<a href=\"http://x.org/?a=1&amp;b=2\">here</a>";
        QTest::newRow("bold") << "**strong** and __strong__" << "<b>strong</b> and <b>strong</b>";
        QTest::newRow("italic") << "*it* and _it_" << "<i>it</i> and <i>it</i>";
        // Three asterisks nest in a fixed order, with bold inside italic.
        QTest::newRow("bold italic") << "***both***" << "<i><b>both</b></i>";
        QTest::newRow("underscores inside words stay") << "snake_case_name" << "snake_case_name";
        // The address ends at the first closing bracket, so the last one is left over as text. The
        // quotes become &quot; and stay inside the attribute.
        QTest::newRow("a quote cannot end the address") << "[x](http://a/\"onmouseover=\"alert(1))"
                                                        << "<a href=\"http://a/&quot;onmouseover=&quot;alert(1\">x</a>)";
        // The link is dropped and its label kept. Again the address ends at the first closing
        // bracket, and the second one remains as text.
        QTest::newRow("script targets are no links") << "[click](javascript:alert(1))" << "click)";
        QTest::newRow("script targets in any case") << "[click](JavaScript:void)" << "click";
        // With a tab inside the address the whole text stays as typed, brackets included, and no
        // link is made. In the next row only a leading control character stands before the script
        // scheme, and the label alone is kept.
        QTest::newRow("script target behind controls") << QString("[c](\x01java\x09script:x)") << "[c](\x01java\x09script:x)";
        QTest::newRow("script target behind a control") << QString("[c](\x01javascript:x)") << "c";
    }
    void inlineRules()
    {
        QFETCH(QString, text);
        QFETCH(QString, expected);
        QCOMPARE(Markdown::inlineHtml(text), expected);
    }

    void fromEmptyText()
    {
        QCOMPARE(Markdown::from(RichText()), QStringLiteral("\n"));
    }

    void fromTheSpecsDocument()
    {
        // The title has 24 points against a body of 12. Paragraphs are set apart by a blank line,
        // list items by a line end only.
        Writer w;
        w.run("Title", 24).paragraph().run("A ").run("bold", 12, true).run(" word.").paragraph();
        w.listItem("one", QTextListFormat::ListDisc, 1).paragraph().listItem("two", QTextListFormat::ListDisc, 1);
        QCOMPARE(Markdown::from(w.text()), QStringLiteral("# Title\n\nA **bold** word.\n\n- one\n- two\n"));
    }

    void headingSizes_data()
    {
        QTest::addColumn<qreal>("size");
        QTest::addColumn<bool>("bold");
        QTest::addColumn<QString>("expected");
        // Sizes are measured against the body's 12 points: 19.2 is 1.6 times that and 15.6 is 1.3
        // times, and both limits are included.
        QTest::newRow("1.6 times") << 19.2 << false << "# Head";
        QTest::newRow("1.3 times") << 15.6 << false << "## Head";
        QTest::newRow("just over 1.05 times") << 12.7 << false << "### Head";
        // 12.6 is 1.05 times 12 and does not yet make a heading, while 12.7 above does.
        QTest::newRow("just under") << 12.6 << false << "Head";
        // Bold throughout makes a short paragraph a heading of level three, even at body size.
        QTest::newRow("just under but bold throughout") << 12.6 << true << "### Head";
        QTest::newRow("body size bold throughout") << 12.0 << true << "### Head";
    }
    void headingSizes()
    {
        QFETCH(qreal, size);
        QFETCH(bool, bold);
        QFETCH(QString, expected);
        Writer w;
        // The second paragraph is deliberately the longer one, so 12 points is the body size
        // whatever size the head has.
        w.run("Head", size, bold).paragraph().run("The body of the text, at twelve points, longer than the head.");
        QCOMPARE(Markdown::from(w.text()).section(u'\n', 0, 0), expected);
    }

    void longParagraphsAreNoHeadings()
    {
        // At 24 points both lengths are large enough for a heading, and 300 letters keep the body
        // at 12. Only the length decides: 119 characters make a heading, 120 do not.
        for (int length : {119, 120}) {
            Writer w;
            w.run(QString(length, u'x'), 24).paragraph().run(QString(300, u'y'));
            QCOMPARE(Markdown::from(w.text()).startsWith(QLatin1String("# ")), length < 120);
        }
    }

    void inlineMarkers()
    {
        Writer w;
        // Spaces at the edges of a marked run belong outside the markers, hence the two spaces
        // before "bold": one from each run. The two bold runs at the end come out within a single
        // pair of markers.
        w.run("Some ").run(" bold ", 12, true).run("and").run(" both ", 12, true, true).run("or ")
            .run("a link", 12, false, false, "https://example.com/").run(" and ").run("not", 12, true)
            .run(" all bold is a paragraph", 12, true);
        QCOMPARE(Markdown::from(w.text()),
                 QStringLiteral("Some  **bold** and ***both*** or [a link](https://example.com/) and **not all bold is a paragraph**\n"));
    }

    // A link that would run script keeps its label, as plain text, in both directions.
    void scriptLinksKeepTheirLabels()
    {
        Writer w;
        // The address begins with a space and has mixed case, and is still known as script. The
        // label loses its link but keeps its bold.
        w.run("Go ").run("click me", 12, true, false, " JavaScript:alert(1)").run(" or ")
            .run("here", 12, false, false, "https://x.org/");
        QCOMPARE(Markdown::from(w.text()), QStringLiteral("Go **click me** or [here](https://x.org/)\n"));
        QCOMPARE(body("Go [click me](javascript:void) now"), QStringList{"<p>Go click me now</p>"});
    }

    void emptyParagraphsCollapse()
    {
        Writer w;
        // Four breaks leave three empty paragraphs between the words, which come out as one blank
        // line.
        w.run("one").paragraph().paragraph().paragraph().paragraph().run("two");
        QCOMPARE(Markdown::from(w.text()), QStringLiteral("one\n\ntwo\n"));
    }

    void listsAndWrittenMarkers()
    {
        Writer w;
        // Both items read "1." below, since each stands in a list of its own.
        w.listItem("first", QTextListFormat::ListDecimal, 1).paragraph().listItem("second", QTextListFormat::ListDecimal, 1);
        w.paragraph().listItem("deep", QTextListFormat::ListCircle, 2);
        // The number typed by hand gives way to the bullet of the list the paragraph is in.
        w.paragraph().listItem("7) numbered by hand", QTextListFormat::ListDisc, 1);
        // Leaves an empty paragraph at the end, which must add nothing to the Markdown.
        w.paragraph();
        Writer plain;
        // Here no list exists, only typed marks: the bullet becomes a dash, and "3)" becomes "3."
        // with its number kept.
        plain.run("• typed bullet").paragraph().run("3) typed number").paragraph().run("Body text");
        QCOMPARE(Markdown::from(w.text()), QStringLiteral("1. first\n1. second\n  - deep\n- numbered by hand\n"));
        QCOMPARE(Markdown::from(plain.text()), QStringLiteral("- typed bullet\n3. typed number\nBody text\n"));
    }

    void roundTripThroughHtml()
    {
        // Must come back character for character, so a change to one direction that the other does
        // not follow shows up here.
        const QString markdown = "# Title\n\n## Part\n\n### Section\n\nSome **bold** and *italic* and [a link](https://x.org/).\n\n- one\n- two\n";
        const std::optional<RichText> text = Documents::html(Markdown::html(markdown));
        QVERIFY(text);
        QCOMPARE(Markdown::from(*text), markdown);
    }
};

ONDREL_TEST(MarkdownTest)
#include "tst_markdown.moc"
