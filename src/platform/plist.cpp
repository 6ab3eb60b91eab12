/*
 * Converts between QVariant trees and XML property lists, with one recursive function for each
 * direction. Writing is lenient: elementOf() picks the element from the stored type, isWritable()
 * leaves out what has no form in the format, and representable() replaces text that XML cannot
 * hold. Reading is strict: any value that cannot be understood makes the whole document come back
 * as none. Both directions count depth from 0 at the root and share one limit, so what is written
 * here is not too deep to be read back.
 */
#include "platform/plist.h"

#include <QDateTime>
#include <QTimeZone>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

#include <algorithm>

namespace platform::plist {

namespace {

// The reader refuses deeper documents, so the writer never makes one.
constexpr int maxDepth = 512;

// XML 1.0 has no way to write these, not even as a character reference.
bool isXmlChar(char32_t c)
{
    // The gaps are the remaining control characters, the surrogates D800 to DFFF, and FFFE and
    // FFFF. representable() relies on FFFE being refused.
    return c == 0x9 || c == 0xA || c == 0xD || (c >= 0x20 && c <= 0xD7FF) || (c >= 0xE000 && c <= 0xFFFD)
        || (c >= 0x10000 && c <= 0x10FFFF);
}

// Dates as the format writes them: whole seconds, years 1 to 9999.
const QDateTime &firstDate()
{
    static const QDateTime date(QDate(1, 1, 1), QTime(0, 0), QTimeZone::utc());
    return date;
}
const QDateTime &lastDate()
{
    static const QDateTime date(QDate(9999, 12, 31), QTime(23, 59, 59), QTimeZone::utc());
    return date;
}

// The property-list element a value is written as.
enum class Element { none, boolean, integer, unsignedInteger, real, string, data, date, array, dictionary };

// Goes by the stored type alone and tries no conversion, so the string "1" stays a string. An
// empty QVariant and types not listed here give none.
Element elementOf(const QVariant &v)
{
    switch (v.metaType().id()) {
    case QMetaType::Bool:
        return Element::boolean;
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::Long:
    case QMetaType::Short:
        return Element::integer;
    case QMetaType::UInt:
    case QMetaType::ULongLong:
    case QMetaType::ULong:
    case QMetaType::UShort:
        return Element::unsignedInteger;
    case QMetaType::Double:
    case QMetaType::Float:
        return Element::real;
    case QMetaType::QString:
        return Element::string;
    case QMetaType::QByteArray:
        return Element::data;
    case QMetaType::QDateTime:
        return Element::date;
    case QMetaType::QStringList:
    case QMetaType::QVariantList:
        return Element::array;
    case QMetaType::QVariantMap:
    case QMetaType::QVariantHash:
        return Element::dictionary;
    default:
        return Element::none;
    }
}

bool isWritable(const QVariant &v, int depth)
{
    switch (elementOf(v)) {
    case Element::none:
        return false;
    case Element::date:
        return v.toDateTime().isValid();
    case Element::array:
    case Element::dictionary:
        // Containers may stand at depths 0 to 511. Their plain items then reach 512 at most, which
        // the reader still accepts because it refuses only what is above maxDepth.
        return depth < maxDepth;
    default:
        return true;
    }
}

// Text as character data: carriage returns as references, which a reader keeps (a bare one it would turn
// into a line feed); what XML cannot hold as the replacement character.
void writeText(QXmlStreamWriter &w, const QString &name, const QString &text)
{
    w.writeStartElement(name);
    const QString clean = representable(text);
    qsizetype from = 0;
    // Each round writes the stretch before a carriage return and then the reference: "a\rb" comes
    // out as a, &#13;, b. The reference needs its own call because writeCharacters would escape
    // the ampersand.
    for (qsizetype at = clean.indexOf(QLatin1Char('\r')); at >= 0; at = clean.indexOf(QLatin1Char('\r'), from)) {
        if (at > from)
            w.writeCharacters(clean.mid(from, at - from));
        w.writeEntityReference(QStringLiteral("#13"));
        from = at + 1;
    }
    if (from < clean.size() || clean.isEmpty())
        w.writeCharacters(clean.mid(from));
    w.writeEndElement();
}

void writeValue(QXmlStreamWriter &w, const QVariant &v, int depth)
{
    switch (elementOf(v)) {
    case Element::boolean:
        w.writeEmptyElement(v.toBool() ? QStringLiteral("true") : QStringLiteral("false"));
        break;
    case Element::integer:
        w.writeTextElement(QStringLiteral("integer"), QString::number(v.toLongLong()));
        break;
    case Element::unsignedInteger:
        // Kept apart from the signed case because the upper half of the unsigned 64-bit range,
        // such as 18446744073709551615, does not fit a signed number.
        w.writeTextElement(QStringLiteral("integer"), QString::number(v.toULongLong()));
        break;
    case Element::real:
        // Seventeen significant digits are enough to get exactly the same double back; 0.1 is
        // written as 0.10000000000000001.
        w.writeTextElement(QStringLiteral("real"), QString::number(v.toDouble(), 'g', 17));
        break;
    case Element::string:
        writeText(w, QStringLiteral("string"), v.toString());
        break;
    case Element::data:
        w.writeTextElement(QStringLiteral("data"), QString::fromLatin1(v.toByteArray().toBase64()));
        break;
    case Element::date: {
        // Converted to UTC before clamping, since the time zone offset can carry a date across the
        // limits of the year range.
        const QDateTime date = std::clamp(v.toDateTime().toUTC(), firstDate(), lastDate());
        w.writeTextElement(QStringLiteral("date"), date.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ssZ")));
        break;
    }
    case Element::array:
        w.writeStartElement(QStringLiteral("array"));
        // An item that cannot be written is dropped without a gap, so later items move up: 1, an
        // invalid value and 3 are read back as 1 and 3.
        for (const QVariant &item : v.toList())
            if (isWritable(item, depth + 1))
                writeValue(w, item, depth + 1);
        w.writeEndElement();
        break;
    case Element::dictionary: {
        w.writeStartElement(QStringLiteral("dict"));
        const QVariantMap map = v.toMap(); // QMap keeps the keys sorted, so files diff cleanly
        for (auto it = map.cbegin(); it != map.cend(); ++it) {
            // A key without its value would make the whole document unreadable.
            if (!isWritable(it.value(), depth + 1))
                continue;
            writeText(w, QStringLiteral("key"), it.key());
            writeValue(w, it.value(), depth + 1);
        }
        w.writeEndElement();
        break;
    }
    case Element::none:
        break;
    }
}

// Reads the element the reader stands on (a start element) and leaves the reader on its end element.
std::optional<QVariant> readValue(QXmlStreamReader &r, int depth)
{
    if (depth > maxDepth)
        return std::nullopt; // a hostile file must not exhaust the stack
    const QStringView name = r.name();
    if (name == u"true" || name == u"false") {
        // The name is a view into the reader and holds only until the reader moves on, so the
        // answer is taken before the element is skipped.
        const bool value = name == u"true";
        r.skipCurrentElement();
        return QVariant(value);
    }
    if (name == u"integer") {
        const QString text = r.readElementText().trimmed();
        bool ok = false;
        // The signed type is tried first, so a small number written from an unsigned value comes
        // back as a signed 64-bit one. 9223372036854775808 is one past the signed range and takes
        // the second path.
        const qlonglong value = text.toLongLong(&ok);
        if (ok)
            return QVariant(value);
        // Other tools write unsigned 64-bit values past the signed range.
        const qulonglong large = text.toULongLong(&ok);
        return ok ? std::optional<QVariant>(QVariant(large)) : std::nullopt;
    }
    if (name == u"real") {
        bool ok = false;
        const double value = r.readElementText().trimmed().toDouble(&ok);
        return ok ? std::optional<QVariant>(QVariant(value)) : std::nullopt;
    }
    // An unexpected child element is not reported here: readElementText puts the reader into its
    // error state, and the enclosing container or read() then refuses the document.
    if (name == u"string")
        return QVariant(r.readElementText());
    if (name == u"data") {
        QByteArray text = r.readElementText().toLatin1();
        // Files often break and indent long base64 text, so the white space is taken out before
        // decoding.
        text.replace(' ', "").replace('\n', "").replace('\t', "").replace('\r', "");
        return QVariant(QByteArray::fromBase64(text));
    }
    if (name == u"date") {
        QDateTime date = QDateTime::fromString(r.readElementText().trimmed(), Qt::ISODate);
        if (!date.isValid())
            return std::nullopt;
        return QVariant(date.toUTC());
    }
    if (name == u"array") {
        QVariantList list;
        while (r.readNextStartElement()) {
            auto item = readValue(r, depth + 1);
            if (!item)
                return std::nullopt;
            list.append(*item);
        }
        // The loop ends in the same way at the closing tag and at broken XML; only this test keeps
        // a cut-off array from passing as a complete one.
        if (r.hasError())
            return std::nullopt;
        return QVariant(list);
    }
    if (name == u"dict") {
        QVariantMap map;
        while (r.readNextStartElement()) {
            // Keys and values have to alternate. A value without a key is refused here, and a key
            // followed by the closing tag fails at the next step.
            if (r.name() != u"key")
                return std::nullopt;
            const QString key = r.readElementText();
            if (!r.readNextStartElement())
                return std::nullopt;
            auto item = readValue(r, depth + 1);
            if (!item)
                return std::nullopt;
            // A repeated key replaces the earlier value, so the last one in the file wins.
            map.insert(key, *item);
        }
        if (r.hasError())
            return std::nullopt;
        return QVariant(map);
    }
    return std::nullopt;
}

} // namespace

QByteArray write(const QVariant &root)
{
    QByteArray out;
    QXmlStreamWriter w(&out);
    w.setAutoFormatting(true);
    w.setAutoFormattingIndent(-1); // one tab, as property lists are usually indented
    w.writeStartDocument();
    w.writeDTD(QStringLiteral(
        "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" \"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">"));
    w.writeStartElement(QStringLiteral("plist"));
    w.writeAttribute(QStringLiteral("version"), QStringLiteral("1.0"));
    // A root that cannot be written leaves an empty plist element, which is still XML but which
    // read() answers with none.
    if (isWritable(root, 0))
        writeValue(w, root, 0);
    w.writeEndElement();
    w.writeEndDocument();
    return out;
}

std::optional<QVariant> read(const QByteArray &xml)
{
    QXmlStreamReader r(xml);
    // This first step also passes over the XML declaration and the document type.
    if (!r.readNextStartElement() || r.name() != u"plist")
        return std::nullopt;
    if (!r.readNextStartElement())
        return std::nullopt;
    auto value = readValue(r, 0);
    if (!value)
        return std::nullopt;
    // Nothing but the closing plist tag may follow.
    if (r.readNextStartElement() || r.hasError())
        return std::nullopt;
    return value;
}

QString representable(const QString &text)
{
    // The copy begins only at the first character that has to be replaced; text without one is
    // returned as it came. Valid surrogate pairs are always allowed, so a replacement stands for
    // one code unit and the length never changes: "a", U+0001, "b" becomes "a", U+FFFD, "b".
    QString result;
    bool changed = false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        char32_t code = c.unicode();
        qsizetype width = 1;
        // The bounds test comes first, so a high surrogate at the very end is handled as a lone
        // half.
        if (c.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            code = QChar::surrogateToUcs4(c, text[i + 1]);
            width = 2;
        } else if (c.isSurrogate()) {
            code = 0xFFFE; // a lone half of a pair: not a character at all
        }
        if (isXmlChar(code)) {
            if (changed)
                result.append(text.constData() + i, width);
        } else {
            if (!changed) {
                result = text.left(i);
                changed = true;
            }
            result.append(QChar::ReplacementCharacter);
        }
        // The loop adds one itself, so this skips just the second half of a pair.
        i += width - 1;
    }
    return changed ? result : text;
}

QDateTime representable(const QDateTime &date)
{
    // An invalid date stays invalid instead of being clamped to a limit; isWritable() leaves such
    // a date out of a document.
    if (!date.isValid())
        return {};
    QDateTime utc = date.toUTC();
    // Whole seconds: the format keeps no fraction.
    utc.setTime(QTime(utc.time().hour(), utc.time().minute(), utc.time().second()));
    return std::clamp(utc, firstDate(), lastDate());
}

} // namespace platform::plist
