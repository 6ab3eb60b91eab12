#include "convert/htmlnesting.h"

#include "convert/logging.h"

#include <QList>

#include <algorithm>
#include <array>

namespace HtmlNesting {

namespace {

// Elements that hold nothing, and elements that the next of their kind (or their parent's end) closes
// without an end tag: neither nests.
constexpr std::array unnested{
    "area", "base", "br", "col", "embed", "hr", "img", "input", "link", "meta", "param", "source", "track", "wbr",
    "p", "li", "dt", "dd", "tr", "td", "th", "thead", "tbody", "tfoot", "option", "optgroup", "colgroup",
    "caption", "html", "head", "body", "rb", "rt", "rtc", "rp",
};
// Elements whose content is text up to their own end tag, never markup.
constexpr std::array rawText{"script", "style", "textarea", "title", "xmp", "plaintext"};

bool isOneOf(const QString &name, const auto &names)
{
    return std::any_of(names.begin(), names.end(), [&](const char *n) { return name == QLatin1String(n); });
}

bool isNameStart(QChar c)
{
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
}

// The end of the tag that starts at `at` (the index after its ">"), with quoted attribute values passed over;
// the text's end when it is not closed.
qsizetype tagEnd(const QString &html, qsizetype at)
{
    QChar quote;
    for (qsizetype i = at + 1; i < html.size(); ++i) {
        const QChar c = html[i];
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
        } else if (c == u'"' || c == u'\'') {
            quote = c;
        } else if (c == u'>') {
            return i + 1;
        }
    }
    return html.size();
}

QString tagName(const QString &html, qsizetype from)
{
    qsizetype end = from;
    while (end < html.size() && (html[end].isLetterOrNumber() || html[end] == u'-' || html[end] == u':'))
        ++end;
    return html.mid(from, end - from).toLower();
}

struct Open {
    QString name;
    bool kept = true;
};

} // namespace

QString capped(const QString &html, int depth)
{
    QString out;
    QList<Open> open;
    int kept = 0;   // elements in `open` that were kept
    qsizetype copied = 0; // html up to here is in `out`, or needs no change
    bool changed = false;
    auto drop = [&](qsizetype from, qsizetype to) {
        if (!changed) {
            out.reserve(html.size());
            changed = true;
        }
        out += QStringView(html).mid(copied, from - copied);
        copied = to;
    };
    qsizetype i = 0;
    while ((i = html.indexOf(u'<', i)) >= 0 && i + 1 < html.size()) {
        const QChar next = html[i + 1];
        if (QStringView(html).mid(i, 4) == QLatin1String("<!--")) {
            const qsizetype end = html.indexOf(QLatin1String("-->"), i + 4);
            i = end < 0 ? html.size() : end + 3;
            continue;
        }
        if (next == u'!' || next == u'?') {
            i = tagEnd(html, i);
            continue;
        }
        const bool closing = next == u'/';
        const qsizetype nameStart = closing ? i + 2 : i + 1;
        if (nameStart >= html.size() || !isNameStart(html[nameStart])) {
            ++i; // a "<" of the text
            continue;
        }
        const QString name = tagName(html, nameStart);
        const qsizetype end = tagEnd(html, i);
        if (!closing && isOneOf(name, rawText)) {
            const qsizetype close = html.indexOf(QStringLiteral("</") + name, end, Qt::CaseInsensitive);
            i = close < 0 ? html.size() : close;
            continue;
        }
        if (isOneOf(name, unnested) || (!closing && html[end - 2] == u'/')) {
            i = end;
            continue;
        }
        if (!closing) {
            const bool keep = kept < depth;
            open.append({name, keep});
            if (keep)
                ++kept;
            else
                drop(i, end);
        } else {
            // The nearest open element of that name ends, and every one opened inside it.
            const auto match = std::find_if(open.rbegin(), open.rend(), [&](const Open &o) { return o.name == name; });
            if (match != open.rend()) {
                const qsizetype at = open.size() - 1 - (match - open.rbegin());
                const bool wasKept = open[at].kept;
                for (qsizetype k = at; k < open.size(); ++k)
                    kept -= open[k].kept ? 1 : 0;
                open.resize(at);
                if (!wasKept)
                    drop(i, end);
            }
        }
        i = end;
    }
    if (!changed)
        return html;
    out += QStringView(html).mid(copied);
    qCInfo(lcConvert) << "HTML nested deeper than" << depth << "elements was flattened";
    return out;
}

} // namespace HtmlNesting
