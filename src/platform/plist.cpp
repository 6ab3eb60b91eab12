#include "platform/plist.h"

#include <QDateTime>
#include <QTimeZone>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

namespace platform::plist {

namespace {

void writeValue(QXmlStreamWriter &w, const QVariant &v)
{
    switch (v.metaType().id()) {
    case QMetaType::Bool:
        w.writeEmptyElement(v.toBool() ? QStringLiteral("true") : QStringLiteral("false"));
        break;
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::Short:
    case QMetaType::UShort:
        w.writeTextElement(QStringLiteral("integer"), QString::number(v.toLongLong()));
        break;
    case QMetaType::Double:
    case QMetaType::Float:
        w.writeTextElement(QStringLiteral("real"), QString::number(v.toDouble(), 'g', 17));
        break;
    case QMetaType::QString:
        w.writeTextElement(QStringLiteral("string"), v.toString());
        break;
    case QMetaType::QByteArray:
        w.writeTextElement(QStringLiteral("data"), QString::fromLatin1(v.toByteArray().toBase64()));
        break;
    case QMetaType::QDateTime:
        w.writeTextElement(QStringLiteral("date"),
                           v.toDateTime().toUTC().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ssZ")));
        break;
    case QMetaType::QStringList:
    case QMetaType::QVariantList: {
        w.writeStartElement(QStringLiteral("array"));
        for (const QVariant &item : v.toList())
            writeValue(w, item);
        w.writeEndElement();
        break;
    }
    case QMetaType::QVariantMap:
    case QMetaType::QVariantHash: {
        w.writeStartElement(QStringLiteral("dict"));
        const QVariantMap map = v.toMap(); // QMap keeps the keys sorted, so files diff cleanly
        for (auto it = map.cbegin(); it != map.cend(); ++it) {
            w.writeTextElement(QStringLiteral("key"), it.key());
            writeValue(w, it.value());
        }
        w.writeEndElement();
        break;
    }
    default:
        break;
    }
}

// Reads the element the reader stands on (a start element) and leaves the reader on its end element.
std::optional<QVariant> readValue(QXmlStreamReader &r, int depth)
{
    if (depth > 512)
        return std::nullopt; // a hostile file must not exhaust the stack
    const QStringView name = r.name();
    if (name == u"true" || name == u"false") {
        const bool value = name == u"true";
        r.skipCurrentElement();
        return QVariant(value);
    }
    if (name == u"integer") {
        bool ok = false;
        const qlonglong value = r.readElementText().trimmed().toLongLong(&ok);
        return ok ? std::optional<QVariant>(QVariant(value)) : std::nullopt;
    }
    if (name == u"real") {
        bool ok = false;
        const double value = r.readElementText().trimmed().toDouble(&ok);
        return ok ? std::optional<QVariant>(QVariant(value)) : std::nullopt;
    }
    if (name == u"string")
        return QVariant(r.readElementText());
    if (name == u"data") {
        QByteArray text = r.readElementText().toLatin1();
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
        if (r.hasError())
            return std::nullopt;
        return QVariant(list);
    }
    if (name == u"dict") {
        QVariantMap map;
        while (r.readNextStartElement()) {
            if (r.name() != u"key")
                return std::nullopt;
            const QString key = r.readElementText();
            if (!r.readNextStartElement())
                return std::nullopt;
            auto item = readValue(r, depth + 1);
            if (!item)
                return std::nullopt;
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
    writeValue(w, root);
    w.writeEndElement();
    w.writeEndDocument();
    return out;
}

std::optional<QVariant> read(const QByteArray &xml)
{
    QXmlStreamReader r(xml);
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

} // namespace platform::plist
