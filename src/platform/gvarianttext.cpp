/*
 * Converts between GVariant's text form, as settings tools print and accept it, and Qt values. The
 * readers return nothing for text that does not fit in full, rather than a partial value.
 * toStringArray() walks the list with one index that it shares with readQuoted(), which leaves it
 * just behind each closing quote.
 */
#include "platform/gvarianttext.h"

#include <QLocale>

#include <cmath>

namespace platform::gvarianttext {

namespace {

QStringView trimmed(QStringView text)
{
    return text.trimmed();
}

// Reads one quoted string at `i` (which points at the quote) and moves `i` past it.
std::optional<QString> readQuoted(QStringView text, qsizetype &i)
{
    const QChar quote = text[i];
    QString out;
    for (++i; i < text.size(); ++i) {
        const QChar c = text[i];
        // Only the quote that opened the string closes it, so "it's" in double quotes keeps its
        // apostrophe.
        if (c == quote) {
            ++i;
            return out;
        }
        if (c != u'\\') {
            out += c;
            continue;
        }
        if (++i >= text.size())
            return std::nullopt;
        switch (text[i].unicode()) {
        case 'n': out += u'\n'; break;
        case 't': out += u'\t'; break;
        case 'r': out += u'\r'; break;
        case 'b': out += u'\b'; break;
        case 'f': out += u'\f'; break;
        case 'v': out += u'\v'; break;
        case 'a': out += u'\a'; break;
        case 'u':
        case 'U': {
            const qsizetype digits = text[i] == u'u' ? 4 : 8;
            if (i + digits >= text.size())
                return std::nullopt;
            bool ok = false;
            const uint code = text.mid(i + 1, digits).toUInt(&ok, 16);
            if (!ok || code > 0x10FFFF)
                return std::nullopt;
            const char32_t c32 = char32_t(code);
            out += QString::fromUcs4(&c32, 1);
            i += digits;
            break;
        }
        default:
            // \\ \' \" and any other escaped character stand for themselves.
            out += text[i];
            break;
        }
    }
    return std::nullopt; // no closing quote
}

} // namespace

std::optional<bool> toBool(const QString &text)
{
    const QStringView t = trimmed(text);
    if (t == u"true")
        return true;
    if (t == u"false")
        return false;
    return std::nullopt;
}

std::optional<double> toDouble(const QString &text)
{
    QStringView t = trimmed(text);
    for (QStringView prefix : {QStringView(u"double "), QStringView(u"int32 "), QStringView(u"uint32 "),
                               QStringView(u"int64 "), QStringView(u"uint64 ")})
        if (t.startsWith(prefix))
            t = trimmed(t.mid(prefix.size()));
    bool ok = false;
    const double value = QLocale::c().toDouble(t, &ok);
    // Text such as "inf" may parse as a number but is refused here.
    if (!ok || !std::isfinite(value))
        return std::nullopt;
    return value;
}

std::optional<QStringList> toStringArray(const QString &text)
{
    QStringView t = trimmed(text);
    // An empty array is printed with its type, as "@as []", since no element shows it.
    if (t.startsWith(u"@as"))
        t = trimmed(t.mid(3));
    if (!t.startsWith(u'[') || !t.endsWith(u']'))
        return std::nullopt;
    QStringList list;
    qsizetype i = 1;
    // `end` is the index of the closing bracket. For ['a', 'b'] it is 9: the first string leaves
    // `i` at 4, on the comma, and the second leaves it at 9, which ends the list.
    const qsizetype end = t.size() - 1;
    const auto skipSpace = [&] {
        while (i < end && t[i].isSpace())
            ++i;
    };
    skipSpace();
    if (i == end)
        return list;
    for (;;) {
        skipSpace();
        if (i >= end || (t[i] != u'\'' && t[i] != u'"'))
            return std::nullopt;
        // The bracket is cut off, so a string without its closing quote cannot take it in.
        const std::optional<QString> element = readQuoted(t.first(end), i);
        if (!element)
            return std::nullopt;
        list << *element;
        skipSpace();
        if (i == end)
            return list;
        if (t[i] != u',')
            return std::nullopt;
        // An element must follow a comma, so ['a',] is refused on the next round.
        ++i;
    }
}

QString fromBool(bool value)
{
    return value ? QStringLiteral("true") : QStringLiteral("false");
}

QString fromDouble(double value)
{
    QString text = QLocale::c().toString(value, 'g', QLocale::FloatingPointShortest);
    // A whole number gets a decimal part, 2 becoming "2.0", so that it reads as a double and not
    // as an integer; "1e+20" already does.
    if (!text.contains(u'.') && !text.contains(u'e') && !text.contains(u"inf") && !text.contains(u"nan"))
        text += QStringLiteral(".0");
    return text;
}

QString quoted(const QString &text)
{
    QString out = QStringLiteral("'");
    for (QChar c : text) {
        // Inside single quotes only the backslash and the single quote need escaping: it's becomes
        // 'it\'s', which readQuoted() turns back.
        if (c == u'\\' || c == u'\'')
            out += u'\\';
        out += c;
    }
    out += u'\'';
    return out;
}

} // namespace platform::gvarianttext
