#pragma once

#include "ring/rawvalue.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QString>
#include <QUrl>

#include <array>
#include <optional>
#include <vector>

// One of the user's own ring items: a website, a Shortcut, a file, an app inside a collection, a collection
// of items, or the Desktops item. A plain value; the stored list of them is kept by RingItems.
struct RingItem {
    enum class Kind { website, shortcut, file, app, collection, desktops };

    Kind kind = Kind::website;
    QString name;
    // website: the address; shortcut: its name; file, app: the standardised absolute path;
    // collection: an upper-case UUID made when it was created; desktops: "desktops".
    QString value;
    // The file name of the item's tile in the Icons folder; absent: never looked for; empty: a fetch found none.
    std::optional<QString> icon;
    // The items of a collection, in order (present and possibly empty for a collection, absent otherwise).
    std::optional<std::vector<RingItem>> members;
    // Stored members that this build could not read. They are not shown and not compared, but they are
    // written back unchanged so that an edit never loses what another build stored.
    QJsonArray unreadMembers;

    // "<kind raw value>:<value>"; edits find items by it.
    QString id() const;
    // website: the parsed address (absent when it does not parse); file, app: the file URL of the path.
    std::optional<QUrl> url() const;
    // file, app: whether something exists at the path; every other kind: true.
    bool exists() const;

    // A new collection with a fresh identifier and no members.
    static RingItem collection(const QString &name);
    static RingItem desktops();
    // An app item for a desktop entry (the app's URL): its display name with ".desktop" removed.
    static RingItem app(const QUrl &entry);

    // All five fields (members element by element; absent and empty differ).
    bool operator==(const RingItem &other) const;
};

size_t qHash(const RingItem &item, size_t seed = 0);

template <> struct RawValues<RingItem::Kind> {
    static constexpr std::array table{RawCase{RingItem::Kind::website, "website"},
                                      RawCase{RingItem::Kind::shortcut, "shortcut"},
                                      RawCase{RingItem::Kind::file, "file"},
                                      RawCase{RingItem::Kind::app, "app"},
                                      RawCase{RingItem::Kind::collection, "collection"},
                                      RawCase{RingItem::Kind::desktops, "desktops"}};
};

// The JSON form of the stored list. Reading is lenient element by element: an element that cannot be read
// (a missing or mistyped member, an unknown kind) is set aside in `unread` instead of making the whole list
// unreadable, at every depth.
namespace RingItemJson {

struct Decoded {
    std::vector<RingItem> items;
    QJsonArray unread; // top-level elements that could not be read, kept for writing back
    bool understood = true; // false when the data is not a JSON array at all
};

Decoded decode(const QByteArray &json);
// The list, followed by the elements that were set aside when it was read.
QByteArray encode(const std::vector<RingItem> &items, const QJsonArray &unread = {});

std::optional<RingItem> fromJson(const QJsonValue &value);
QJsonObject toJson(const RingItem &item);

} // namespace RingItemJson
