/*
 * Makes the user's ring items, compares them and turns them to and from JSON. Reading runs from
 * decode() through readList() to fromJson(), which calls readList() again for an item's members,
 * so nested collections are read by the same rules. Elements that fail are set aside at the level
 * where they were found, and toJson() and encode() write them back. An edit that decodes, changes
 * and encodes the list must therefore pass the unread elements along with the items.
 */
#include "ring/ringitem.h"

#include "ring/filepaths.h"
#include "ring/localization.h"

#include <QFileInfo>
#include <QHash>
#include <QJsonDocument>
#include <QUuid>

QString RingItem::id() const
{
    // The kind in front keeps a file item and an app item with the same path apart.
    return toRaw(kind) + QLatin1Char(':') + value;
}

std::optional<QUrl> RingItem::url() const
{
    switch (kind) {
    case Kind::website: {
        // No scheme is required: "example.org" parses as a relative URL and is returned without
        // one.
        const QUrl parsed(value, QUrl::StrictMode);
        if (!parsed.isValid() || value.isEmpty())
            return std::nullopt;
        return parsed;
    }
    case Kind::file:
    case Kind::app:
        return QUrl::fromLocalFile(value);
    case Kind::shortcut:
    case Kind::collection:
    case Kind::desktops:
        break;
    }
    return std::nullopt;
}

bool RingItem::exists() const
{
    // A symbolic link whose target is gone counts as missing, because QFileInfo::exists follows
    // links.
    if (kind == Kind::file || kind == Kind::app)
        return QFileInfo::exists(value);
    return true;
}

RingItem RingItem::collection(const QString &name)
{
    RingItem item;
    item.kind = Kind::collection;
    item.name = name;
    // The identifier comes from a fresh UUID and not from the name, so two collections may share a
    // name and still have different ids.
    item.value = QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
    // An empty list, not an absent one: the two compare as different, and only the empty one is
    // stored as "members": [].
    item.members = std::vector<RingItem>{};
    return item;
}

RingItem RingItem::desktops()
{
    RingItem item;
    item.kind = Kind::desktops;
    item.name = L(QStringLiteral("Desktops"));
    item.value = QStringLiteral("desktops");
    return item;
}

RingItem RingItem::app(const QUrl &entry)
{
    RingItem item;
    item.kind = Kind::app;
    item.value = FilePaths::standardizedPath(entry);
    // The name is derived from the standardized path, so `value` has to be set first.
    item.name = FilePaths::withoutAppSuffix(FilePaths::displayName(item.value));
    return item;
}

bool RingItem::operator==(const RingItem &other) const
{
    return kind == other.kind && name == other.name && value == other.value && icon == other.icon
        && members == other.members;
}

size_t qHash(const RingItem &item, size_t seed)
{
    // Only fields that operator== compares go in, so equal items hash alike; unreadMembers must
    // stay out. The has_value() flags let an absent icon hash differently from an empty one.
    size_t h = qHashMulti(seed, int(item.kind), item.name, item.value, item.icon.has_value(),
                          item.icon.value_or(QString()), item.members.has_value());
    if (item.members)
        for (const RingItem &member : *item.members)
            h = qHashMulti(h, qHash(member, seed));
    return h;
}

namespace RingItemJson {

namespace {

// Reads a list of item objects, setting aside the elements that cannot be read.
std::vector<RingItem> readList(const QJsonArray &array, QJsonArray &unread)
{
    std::vector<RingItem> items;
    items.reserve(size_t(array.size()));
    for (const QJsonValue &element : array) {
        if (std::optional<RingItem> item = fromJson(element))
            items.push_back(std::move(*item));
        else
            unread.append(element);
    }
    return items;
}

} // namespace

std::optional<RingItem> fromJson(const QJsonValue &value)
{
    if (!value.isObject())
        return std::nullopt;
    const QJsonObject object = value.toObject();
    const QJsonValue kind = object.value(QLatin1String("kind"));
    const QJsonValue name = object.value(QLatin1String("name"));
    const QJsonValue text = object.value(QLatin1String("value"));
    if (!kind.isString() || !name.isString() || !text.isString())
        return std::nullopt;
    // The match is exact, so "File" is refused where "file" is read.
    const std::optional<RingItem::Kind> parsedKind = fromRaw<RingItem::Kind>(kind.toString());
    if (!parsedKind)
        return std::nullopt;

    RingItem item;
    item.kind = *parsedKind;
    item.name = name.toString();
    item.value = text.toString();
    if (object.contains(QLatin1String("icon"))) {
        const QJsonValue icon = object.value(QLatin1String("icon"));
        // A missing icon is fine, but one of the wrong type, JSON null included, makes the whole
        // item unreadable, so its original element is kept as it was.
        if (!icon.isString())
            return std::nullopt;
        item.icon = icon.toString();
    }
    if (object.contains(QLatin1String("members"))) {
        const QJsonValue members = object.value(QLatin1String("members"));
        if (!members.isArray())
            return std::nullopt;
        // A bad member costs only itself: it goes to unreadMembers while the collection and its
        // other members are still read.
        item.members = readList(members.toArray(), item.unreadMembers);
    }
    return item;
}

QJsonObject toJson(const RingItem &item)
{
    QJsonObject object;
    object.insert(QLatin1String("kind"), toRaw(item.kind));
    object.insert(QLatin1String("name"), item.name);
    object.insert(QLatin1String("value"), item.value);
    if (item.icon)
        object.insert(QLatin1String("icon"), *item.icon);
    if (item.members || !item.unreadMembers.isEmpty()) {
        QJsonArray members;
        if (item.members)
            for (const RingItem &member : *item.members)
                members.append(toJson(member));
        // Unread members go after the readable ones, so a stored a, x, b with x unreadable is
        // written back as a, b, x.
        for (const QJsonValue &kept : item.unreadMembers)
            members.append(kept);
        object.insert(QLatin1String("members"), members);
    }
    return object;
}

Decoded decode(const QByteArray &json)
{
    Decoded decoded;
    // No data at all is a valid empty list, so `understood` stays true.
    if (json.isEmpty())
        return decoded;
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(json, &error);
    // Broken text and a JSON object both end here, which lets the caller tell them from a list
    // that is really empty.
    if (error.error != QJsonParseError::NoError || !document.isArray()) {
        decoded.understood = false;
        return decoded;
    }
    decoded.items = readList(document.array(), decoded.unread);
    return decoded;
}

QByteArray encode(const std::vector<RingItem> &items, const QJsonArray &unread)
{
    QJsonArray array;
    for (const RingItem &item : items)
        array.append(toJson(item));
    for (const QJsonValue &kept : unread)
        array.append(kept);
    return QJsonDocument(array).toJson(QJsonDocument::Compact);
}

} // namespace RingItemJson
