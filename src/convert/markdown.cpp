/*
 * Turns Markdown text into an HTML page and rich text back into Markdown. Towards HTML, html()
 * walks the lines once, sorts each into a block kind and passes its text through inlineHtml(),
 * which escapes first and then adds tags by pattern. Towards Markdown, from() finds the commonest
 * font size, then linesOf() turns each text block into lines, judging headings against that size
 * and taking inline markers from runs(). Both directions test link targets with runsScript(), so a
 * script link is reduced to its label either way.
 */
#include "convert/markdown.h"

#include "convert/richtext.h"
#include "convert/textformats.h"

#include <QRegularExpression>
#include <QStringList>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextList>

#include <map>

namespace Markdown {

namespace {

// Makes \w, \d and \s follow Unicode, so that accented letters count as word characters and digits
// of other scripts as digits.
constexpr auto unicode = QRegularExpression::UseUnicodePropertiesOption;

bool isSpaceOrTab(QChar c)
{
    return c == u' ' || c == u'\t';
}

// Strips only spaces and tabs; a no-break space or a carriage return at either end stays.
QString trimmedSpacesAndTabs(const QString &text)
{
    qsizetype begin = 0, end = text.size();
    while (begin < end && isSpaceOrTab(text[begin]))
        ++begin;
    while (end > begin && isSpaceOrTab(text[end - 1]))
        --end;
    return text.mid(begin, end - begin);
}

// Spaces and tabs and the other horizontal spaces, but not line breaks.
bool isHorizontalSpace(QChar c)
{
    // A tab is a control character in Unicode, not a space separator, so it needs its own test.
    // Line and paragraph separators have other categories and are not matched.
    return c == u'\t' || (c.category() == QChar::Separator_Space);
}

QString trimmedHorizontal(const QString &text)
{
    qsizetype begin = 0, end = text.size();
    while (begin < end && isHorizontalSpace(text[begin]))
        ++begin;
    while (end > begin && isHorizontalSpace(text[end - 1]))
        --end;
    return text.mid(begin, end - begin);
}

// True for empty text as well.
bool isBlank(QStringView text)
{
    for (QChar c : text) {
        if (!c.isSpace())
            return false;
    }
    return true;
}

// ---- Markdown to HTML

QString escaped(QString text)
{
    // The ampersand has to go first: done last, it would turn the "&lt;" just made into
    // "&amp;lt;".
    return text.replace(u'&', QLatin1String("&amp;")).replace(u'<', QLatin1String("&lt;")).replace(u'>', QLatin1String("&gt;"));
}

// Whether a link target would run script when followed: browsers drop control characters and spaces before
// they read the scheme.
bool runsScript(QStringView target)
{
    QString scheme;
    for (QChar c : target) {
        if (c.unicode() > 0x20)
            scheme += c.toLower();
        // "javascript:" has 11 characters, so nothing after the eleventh kept one can change the
        // answer. "Java", a tab, "Script:x" gathers exactly "javascript:" and matches.
        if (scheme.size() >= 11)
            break;
    }
    return scheme.startsWith(QLatin1String("javascript:"));
}

// Expects text that escaped() has already treated, so label and target go into the HTML without a
// second escape, which would double the ampersands.
QString links(const QString &text)
{
    // A target ends at the first ")" and holds no white space, so "[a](b c)" stays plain text.
    static const QRegularExpression link(QStringLiteral("\\[([^\\]]+)\\]\\(([^)\\s]+)\\)"), unicode);
    QString out;
    qsizetype last = 0;
    for (const QRegularExpressionMatch &m : link.globalMatch(text)) {
        out += QStringView(text).mid(last, m.capturedStart() - last);
        const QString label = m.captured(1);
        QString target = m.captured(2);
        if (runsScript(target)) {
            out += label;
        } else {
            // A quote would end the attribute early and let the target write markup of its own.
            target.replace(u'"', QLatin1String("&quot;"));
            // Both values are filled in by one call, so a "%2" inside the target is not mistaken
            // for the label's place.
            out += QStringLiteral("<a href=\"%1\">%2</a>").arg(target, label);
        }
        last = m.capturedEnd();
    }
    out += QStringView(text).mid(last);
    return out;
}

// The characters before the first "." of `t`, when they are one or more numeric characters and a space
// follows the "."; the text of the item after ". " then.
std::optional<QString> orderedItem(const QString &t)
{
    // "12. Tea" has its dot at 2, the prefix "12" and gives "Tea"; "1.5 kg" fails because no space
    // follows the dot. The number itself is not returned.
    const qsizetype dot = t.indexOf(u'.');
    if (dot <= 0 || dot + 1 >= t.size() || t[dot + 1] != u' ')
        return std::nullopt;
    // Whole code points are tested, since a digit outside the basic plane takes two QChars,
    // neither of which is numeric alone.
    const QList<uint> prefix = QStringView(t).left(dot).toUcs4();
    for (uint c : prefix) {
        if (!QChar::isNumber(char32_t(c)))
            return std::nullopt;
    }
    return t.mid(dot + 2);
}

struct ListItem {
    QString tag;
    QString text;
};

// The space after the marker is required, which keeps a line starting with "**bold**" out of the
// lists. As html() passes trimmed lines, a lone "-" is paragraph text.
std::optional<ListItem> listItem(const QString &t)
{
    if (t.startsWith(QLatin1String("- ")) || t.startsWith(QLatin1String("* ")) || t.startsWith(QLatin1String("+ ")))
        return ListItem{QStringLiteral("ul"), t.mid(2)};
    if (std::optional<QString> text = orderedItem(t))
        return ListItem{QStringLiteral("ol"), *text};
    return std::nullopt;
}

// Returns 0 for no heading, which html() reads as false. "## Tea" gives 2; "#Tea", seven signs, or
// signs with nothing after them give 0.
int headingLevel(const QString &t)
{
    int n = 0;
    while (n < t.size() && t[n] == u'#')
        ++n;
    return n >= 1 && n <= 6 && n < t.size() && t[n] == u' ' ? n : 0;
}

} // namespace

// The order matters. Escaping comes first so that the tags added later survive, and each double
// marker is handled before its single one: the italic rule run first on "**a**" would leave
// "*<i>a</i>*".
QString inlineHtml(const QString &text)
{
    static const QRegularExpression code(QStringLiteral("`([^`]+)`"));
    static const QRegularExpression bold(QStringLiteral("\\*\\*([^*]+)\\*\\*"));
    static const QRegularExpression boldUnderscores(QStringLiteral("__([^_]+)__"));
    static const QRegularExpression italic(QStringLiteral("\\*([^*]+)\\*"));
    // The look-arounds demand that no word character touches the outer underscores, so
    // "snake_case_name" is left alone.
    static const QRegularExpression italicUnderscores(QStringLiteral("(?<![\\w])_([^_]+)_(?![\\w])"), unicode);

    // A rule whose marker is nowhere in the text cannot match: most lines skip most rules.
    QString out = escaped(text);
    if (out.contains(u'`'))
        out.replace(code, QStringLiteral("<code>\\1</code>"));
    if (out.contains(QLatin1String("](")))
        out = links(out);
    if (out.contains(QLatin1String("**")))
        out.replace(bold, QStringLiteral("<b>\\1</b>"));
    if (out.contains(QLatin1String("__")))
        out.replace(boldUnderscores, QStringLiteral("<b>\\1</b>"));
    if (out.contains(u'*'))
        out.replace(italic, QStringLiteral("<i>\\1</i>"));
    if (out.contains(u'_'))
        out.replace(italicUnderscores, QStringLiteral("<i>\\1</i>"));
    return out;
}

// Text lines gather in `paragraph` until another kind of line flushes them, while `list` remembers
// which list element is open. "a", "b", an empty line and "- x" give "<p>a b</p>", "<ul>",
// "<li>x</li>" and "</ul>".
QString html(const QString &markdown)
{
    QString text = markdown;
    // The trimming below leaves carriage returns in place, so without this an empty line ending in
    // CR LF would count as text and not end its paragraph.
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    const QStringList raw = text.split(u'\n');

    QStringList out{QStringLiteral("<html><head><meta charset=\"utf-8\"><style>body{font:13px -apple-system,Helvetica}"
                                   "</style></head><body>")};
    QStringList paragraph;
    QString list; // "ul", "ol" or empty
    bool inCode = false;

    const auto flush = [&] {
        if (!paragraph.isEmpty()) {
            out.append(QStringLiteral("<p>") + inlineHtml(paragraph.join(u' ')) + QStringLiteral("</p>"));
            paragraph.clear();
        }
    };
    const auto closeList = [&] {
        if (!list.isEmpty()) {
            out.append(QStringLiteral("</") + list + u'>');
            list.clear();
        }
    };

    for (const QString &line : raw) {
        const QString t = trimmedSpacesAndTabs(line);
        // Tested before everything else, because a fence must be able to end a code block.
        // Whatever follows the backticks on that line is dropped.
        if (t.startsWith(QLatin1String("```"))) {
            flush();
            closeList();
            out.append(inCode ? QStringLiteral("</code></pre>") : QStringLiteral("<pre><code>"));
            inCode = !inCode;
        } else if (inCode) {
            // Takes the untrimmed line to keep the code's indentation, and only escapes it: no
            // inline rule applies here.
            out.append(escaped(line));
        } else if (t.isEmpty()) {
            flush();
            closeList();
        } else if (const int level = headingLevel(t)) {
            flush();
            closeList();
            // The level is filled in first, at both "%1" places; in the other order a "%1" in the
            // heading's own text would be replaced too.
            out.append(QStringLiteral("<h%1>%2</h%1>").arg(level).arg(inlineHtml(t.mid(level + 1))));
        } else if (const std::optional<ListItem> item = listItem(t)) {
            flush();
            // Items of the same kind share one list; a change from bullets to numbers ends the old
            // list first.
            if (!list.isEmpty() && list != item->tag)
                closeList();
            if (list.isEmpty()) {
                out.append(u'<' + item->tag + u'>');
                list = item->tag;
            }
            out.append(QStringLiteral("<li>") + inlineHtml(item->text) + QStringLiteral("</li>"));
        } else if (t.startsWith(u'>')) {
            flush();
            closeList();
            out.append(QStringLiteral("<blockquote>") + inlineHtml(trimmedSpacesAndTabs(t.mid(1)))
                       + QStringLiteral("</blockquote>"));
        } else {
            // The list must close here, as the paragraph is only written at a later flush and
            // would otherwise land inside it. There is no flush, so consecutive lines join into
            // one paragraph.
            closeList();
            paragraph.append(t);
        }
    }
    flush();
    closeList();
    // A fence left open at the end of the text is closed here to keep the tags balanced.
    if (inCode)
        out.append(QStringLiteral("</code></pre>"));
    out.append(QStringLiteral("</body></html>"));
    return out.join(u'\n');
}

// ---- Rich text to Markdown

namespace {

// The body size assumed when the document has no characters to measure.
constexpr qreal defaultSize = 12;

// One run of a paragraph: characters that share the attributes Markdown can show.
struct Run {
    QString text;
    bool bold = false;
    bool italic = false;
    QString link;
};

// Fragments also split where only a colour or size changes. Neighbours alike in bold, italic and
// link are merged, otherwise two bold fragments would come out as "**a****b**".
QList<Run> runsOf(const QTextBlock &block)
{
    QList<Run> runs;
    for (auto it = block.begin(); !it.atEnd(); ++it) {
        const QTextFragment fragment = it.fragment();
        const QTextCharFormat format = fragment.charFormat();
        QString text = fragment.text();
        // Pictures have no Markdown here; their placeholder character is left out.
        text.remove(QChar::ObjectReplacementCharacter);
        if (text.isEmpty())
            continue;
        Run run{text, TextFormats::isBold(format), format.fontItalic(),
                format.isAnchor() ? format.anchorHref() : QString()};
        if (!runs.isEmpty() && runs.last().bold == run.bold && runs.last().italic == run.italic
            && runs.last().link == run.link)
            runs.last().text += run.text;
        else
            runs.append(run);
    }
    return runs;
}

QString runs(const QTextBlock &block)
{
    QString out;
    for (const Run &run : runsOf(block)) {
        // A run of white space alone gets no markers, since "** **" is not bold in Markdown.
        if (isBlank(run.text)) {
            out += run.text;
            continue;
        }
        // Markdown wants its markers to touch the text, so the outer spaces are counted here and
        // put back outside: " tea " in bold becomes " **tea** ".
        qsizetype lead = 0, trail = 0;
        while (lead < run.text.size() && run.text[lead] == u' ')
            ++lead;
        while (trail < run.text.size() - lead && run.text[run.text.size() - 1 - trail] == u' ')
            ++trail;
        QString core = run.text.trimmed();
        // Markers nest from the inside out: italic, bold, then the link, as in
        // "[***tea***](target)".
        if (run.italic)
            core = u'*' + core + u'*';
        if (run.bold)
            core = QStringLiteral("**") + core + QStringLiteral("**");
        // A link that would run script is no link here either: its label stays, as plain text.
        if (!run.link.isEmpty() && !runsScript(run.link))
            core = u'[' + core + QStringLiteral("](") + run.link + u')';
        out += QString(lead, u' ') + core + QString(trail, u' ');
    }
    return out;
}

// Blank fragments are ignored, so a block without visible text also answers true; linesOf()
// therefore checks for text separately.
bool isAllBold(const QTextBlock &block)
{
    for (auto it = block.begin(); !it.atEnd(); ++it) {
        const QTextFragment fragment = it.fragment();
        if (!isBlank(fragment.text()) && !TextFormats::isBold(fragment.charFormat()))
            return false;
    }
    return true;
}

// Sizes are weighed by characters, not by fragments: 900 characters at 11 points outweigh 20 at
// 18, giving 11.
qreal bodySize(const QTextDocument &document)
{
    std::map<qreal, qsizetype> tally;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it)
            tally[TextFormats::pointSize(it.fragment().charFormat(), document)] += it.fragment().length();
    }
    // Ties go to the smaller size: the body is the plainer text.
    qreal body = defaultSize;
    qsizetype most = 0;
    // The map runs from small to large sizes, and the strict comparison is what lets the smaller
    // one keep a tie.
    for (const auto &[size, count] : tally) {
        if (count > most) {
            body = size;
            most = count;
        }
    }
    return body;
}

// Paragraphs and headings bring an empty line after them, because Markdown would otherwise join
// them with the next; list items do not, so they stay together.
QStringList linesOf(const QTextBlock &block, const QTextDocument &document, qreal body)
{
    // Removes a bullet or number typed into a list item, which would double the marker added
    // below. Every part is optional, so it also strips mere indentation.
    static const QRegularExpression marker(QStringLiteral("^[\\t ]*([•◦▪‣·]|\\d+[.)])?[\\t ]*"), unicode);
    static const QRegularExpression bullet(QStringLiteral("^[•◦▪‣·][\\t ]*"), unicode);
    // Needs a space after the dot, unlike the bullet rule, so "3.5 kg" is not taken for item 3.
    static const QRegularExpression numbered(QStringLiteral("^\\d+[.)][\\t ]+"), unicode);

    const QString characters = block.text();
    if (characters.isEmpty())
        return {QString()};

    const QString inlineText = runs(block);
    if (const QTextList *list = block.textList()) {
        const QTextListFormat format = list->format();
        const bool ordered = format.style() == QTextListFormat::ListDecimal;
        QString item = inlineText;
        item.remove(marker);
        // The outermost list has indent 1 and gets no spaces; each further level adds two, so
        // indent 3 gives four.
        const int enclosing = qMax(0, format.indent() - 1);
        return {QString(enclosing * 2, u' ') + (ordered ? QStringLiteral("1. ") : QStringLiteral("- ")) + item};
    }

    const QString t = trimmedHorizontal(inlineText);
    if (const QRegularExpressionMatch m = bullet.match(t); m.hasMatch())
        return {QStringLiteral("- ") + t.mid(m.capturedEnd())};
    // "2) Tea" becomes "2. Tea": the typed number is kept.
    if (const QRegularExpressionMatch m = numbered.match(t); m.hasMatch())
        return {m.captured().trimmed().replace(u')', u'.') + u' ' + t.mid(m.capturedEnd())};

    const QString plain = characters.trimmed();
    // Longer paragraphs are never headings, whatever their size. The text is known not to be empty
    // here, so a first fragment exists; its size alone decides.
    if (characters.size() < 120) {
        const QTextCharFormat first = block.begin().fragment().charFormat();
        const qreal size = TextFormats::pointSize(first, document);
        QString heading;
        // Sizes are decimal fractions: 19.2 is 1.6 × 12 although the product comes out a hair above it.
        constexpr qreal slack = 1e-9;
        // With a body of 12 points, 19.2 and up gives "#", 15.6 and up "##", and anything above
        // 12.6 "###". Text nearer the body size can still be a heading by being bold throughout.
        if (size + slack >= 1.6 * body)
            heading = QStringLiteral("# ");
        else if (size + slack >= 1.3 * body)
            heading = QStringLiteral("## ");
        else if (size > 1.05 * body)
            heading = QStringLiteral("### ");
        else if (TextFormats::isBold(first) && isAllBold(block) && !plain.isEmpty())
            heading = QStringLiteral("### ");
        // Uses the plain characters, so a bold heading does not carry "**" inside it.
        if (!heading.isEmpty())
            return {heading + plain, QString()};
    }
    return {inlineText, QString()};
}

} // namespace

QString from(const RichText &text)
{
    const QTextDocument &document = text.document();
    const qreal body = text.isEmpty() ? defaultSize : bodySize(document);
    QStringList lines;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next())
        lines += linesOf(block, document, body);
    static const QRegularExpression manyBreaks(QStringLiteral("\n{3,}"));
    QString out = lines.join(u'\n');
    // Empty blocks add to the empty lines after paragraphs; at most one empty line in a row is
    // kept.
    out.replace(manyBreaks, QStringLiteral("\n\n"));
    return out.trimmed() + u'\n';
}

} // namespace Markdown
