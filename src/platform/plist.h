#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QVariant>

#include <optional>

// XML property lists: the file format of the preferences domains.
namespace platform::plist {

// Serialises a value tree (bool, qlonglong, qulonglong, double, QString, QByteArray, QDateTime,
// QVariantList, QVariantMap) as an XML property list that read() accepts, whatever the values hold. Values
// of other types, invalid dates and nesting deeper than read() takes are left out (a dictionary entry with
// its key); texts and dates pass through representable() below.
QByteArray write(const QVariant &root);

// Parses an XML property list; none when the document is not a well-formed property list. An integer is a
// qlonglong, or a qulonglong when it is past the signed range but within 64 bits.
std::optional<QVariant> read(const QByteArray &xml);

// The text as the format can hold it: a lone surrogate and a character XML cannot carry (controls other
// than tab, line feed and carriage return; U+FFFE, U+FFFF) become U+FFFD.
QString representable(const QString &text);
// The date as the format can hold it: UTC, whole seconds, clamped to the years 1 to 9999; invalid stays
// invalid.
QDateTime representable(const QDateTime &date);

} // namespace platform::plist
