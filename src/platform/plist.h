#pragma once

#include <QByteArray>
#include <QVariant>

#include <optional>

// XML property lists: the file format of the preferences domains.
namespace platform::plist {

// Serialises a value tree (bool, qlonglong, double, QString, QByteArray, QDateTime, QVariantList,
// QVariantMap) as an XML property list. Values of other types are left out.
QByteArray write(const QVariant &root);

// Parses an XML property list; none when the document is not a well-formed property list.
std::optional<QVariant> read(const QByteArray &xml);

} // namespace platform::plist
