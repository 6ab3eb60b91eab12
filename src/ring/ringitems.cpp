/*
 * Keeps the user's ring list in the preferences store and turns typed or dropped addresses into
 * entries of it. Reads decode the stored value through readStored(); changes go through edit(),
 * which decodes the list, hands it to a callback and encodes the result, all inside one store
 * transaction. The editing functions supply such callbacks and find entries by id, and those that
 * add or move an entry first choose between the top level and one collection's members. Icon
 * callbacks run only after edit() has returned, when the store is no longer held.
 */
#include "ring/ringitems.h"

#include "platform/preferences.h"
#include "ring/logging.h"
#include "ring/filepaths.h"
#include "ring/settingskeys.h"

#include <QSet>

namespace RingItems {

namespace {


platform::Preferences &store()
{
    return platform::Preferences::standard();
}

QString storeKey()
{
    return QString::fromLatin1(Settings::ringItemsKey);
}

// A key that was never stored gives a default result with no items. A value of any type but a byte
// array is marked as not understood instead, which is how edit() tells a foreign value from an
// empty list.
RingItemJson::Decoded readStored(const QVariant &stored)
{
    if (!stored.isValid())
        return {};
    if (stored.metaType().id() != QMetaType::QByteArray) {
        RingItemJson::Decoded decoded;
        decoded.understood = false;
        return decoded;
    }
    return RingItemJson::decode(stored.toByteArray());
}

// The list a collection id names: the members of the first top-level item with that id, else none.
RingItem *findTopLevel(std::vector<RingItem> &items, const std::optional<QString> &id)
{
    // The returned pointer leads into `items`, so it goes stale once an entry is added to or
    // erased from that vector. Members of collections are not searched.
    if (!id)
        return nullptr;
    for (RingItem &item : items)
        if (item.id() == *id)
            return &item;
    return nullptr;
}

// Erases all entries with this id, so stored duplicates go together; an id that is not in the list
// changes nothing.
void removeId(std::vector<RingItem> &list, const QString &id)
{
    std::erase_if(list, [&](const RingItem &entry) { return entry.id() == id; });
}

// Takes the item out of its source list. A source collection that no longer exists gives up nothing: the
// same item on the top level is another entry and must not go in its place.
void takeOut(std::vector<RingItem> &items, const QString &id, const std::optional<QString> &from)
{
    if (!from) {
        removeId(items, id);
        return;
    }
    if (RingItem *collection = findTopLevel(items, from)) {
        if (collection->members)
            removeId(*collection->members, id);
    }
}

} // namespace

std::vector<RingItem> all()
{
    return readStored(store().storedObject(storeKey())).items;
}

std::vector<RingItem> effective()
{
    std::vector<RingItem> shown;
    // Each item is a copy taken from a fresh decode, so trimming its members here never touches
    // the stored list. A collection that loses every member is still shown, with an empty member
    // list, as long as it passes exists() itself.
    for (RingItem item : all()) {
        if (!item.exists())
            continue;
        if (item.members)
            std::erase_if(*item.members, [](const RingItem &member) { return !member.exists(); });
        shown.push_back(std::move(item));
    }
    return shown;
}

// Members whose file is gone stay in these collections, unlike in effective(). Moving the items
// out is fine because all() returns a temporary list that nobody else holds.
std::vector<RingItem> collections()
{
    std::vector<RingItem> found;
    for (RingItem &item : all())
        if (item.kind == RingItem::Kind::collection)
            found.push_back(std::move(item));
    return found;
}

// The result combines two outcomes: what the store reports about the write, and whether the stored
// value could be decoded. The second is carried out of the callback in `understood`, because
// returning from the lambda only ends the callback.
bool edit(const std::function<void(std::vector<RingItem> &)> &change)
{
    bool understood = true;
    const bool written = store().edit([&](QVariantMap &values) {
        RingItemJson::Decoded decoded = readStored(values.value(storeKey()));
        if (!decoded.understood) {
            // Not a list this build can read: leave it for whoever wrote it rather than replace it.
            qCWarning(lcRing) << "stored ring items are not a list this build reads; left as they are";
            understood = false;
            return;
        }
        const std::vector<RingItem> before = decoded.items;
        change(decoded.items);
        // An unchanged list is not written again. The key test makes the first edit store a list
        // even if it is still empty.
        if (decoded.items == before && values.contains(storeKey()))
            return;
        // The elements this build could not decode are handed back to the encoder; without them,
        // any edit would delete them from the store.
        values.insert(storeKey(), RingItemJson::encode(decoded.items, decoded.unread));
    });
    return written && understood;
}

// Going through edit() rather than writing directly keeps the unread elements and skips the write
// when the new list equals the stored one.
bool setAll(const std::vector<RingItem> &items)
{
    return edit([&](std::vector<RingItem> &stored) { stored = items; });
}

void add(const RingItem &item, const std::optional<QString> &collection)
{
    const QString id = item.id();
    edit([&](std::vector<RingItem> &items) {
        std::vector<RingItem> *list = &items;
        if (RingItem *target = findTopLevel(items, collection)) {
            if (!target->members)
                target->members = std::vector<RingItem>{};
            list = &*target->members;
        }
        // Only the chosen list is checked, so the same item may stand on the top level and in a
        // collection at once. This return leaves the lambda with the list unchanged.
        for (const RingItem &entry : *list)
            if (entry.id() == id)
                return;
        list->push_back(item);
    });
}

void remove(const RingItem &item, const std::optional<QString> &collection, const IconService &icons)
{
    std::vector<RingItem> remaining;
    edit([&](std::vector<RingItem> &items) {
        takeOut(items, item.id(), collection);
        // Copied inside the edit, so it is the latest stored list just after the removal,
        // including what another process had saved before it.
        remaining = items;
    });
    // Calling an empty std::function throws, so a service without this callback has to end here.
    if (!icons.forgetIcon)
        return;
    icons.forgetIcon(item, remaining);
    if (item.members)
        for (const RingItem &member : *item.members)
            icons.forgetIcon(member, remaining);
}

void move(const RingItem &item, const std::optional<QString> &from, const std::optional<QString> &to,
          const std::optional<QString> &before)
{
    const QString id = item.id();
    edit([&](std::vector<RingItem> &items) {
        // Taking the item out comes before the target lookup: erasing from the top level shifts
        // the entries behind it, and a pointer found earlier could then lead to another item.
        takeOut(items, id, from);
        std::vector<RingItem> *list = &items;
        if (RingItem *target = findTopLevel(items, to)) {
            if (!target->members)
                target->members = std::vector<RingItem>{};
            list = &*target->members;
        }
        // The target may hold the same id already, for instance when the item comes from another
        // list. Removing it first keeps the id single there.
        removeId(*list, id);
        auto position = list->end();
        // Without `before`, or when no entry of the target list has that id, the position is the
        // end. With A, B, C stored, moving C before A gives C, A, B. The search follows both
        // removals because they invalidate iterators.
        if (before) {
            position = std::find_if(list->begin(), list->end(),
                                    [&](const RingItem &entry) { return entry.id() == *before; });
        }
        list->insert(position, item);
    });
}

// Reorders the top level only. Ids without an entry are skipped, and entries that are not named
// follow in their old order, so an item added meanwhile is not lost: A, B, C with the ids C, A
// becomes C, A, B.
void reorder(const QStringList &ids)
{
    edit([&](std::vector<RingItem> &items) {
        // The pointers lead into `items`, which therefore must stay untouched until the new list
        // is complete. For a duplicated id the first entry counts.
        QHash<QString, const RingItem *> byId;
        for (const RingItem &entry : items)
            if (!byId.contains(entry.id()))
                byId.insert(entry.id(), &entry);
        const QSet<QString> named(ids.cbegin(), ids.cend());
        std::vector<RingItem> reordered;
        for (const QString &id : ids)
            if (const RingItem *entry = byId.value(id))
                reordered.push_back(*entry);
        for (const RingItem &entry : items)
            if (!named.contains(entry.id()))
                reordered.push_back(entry);
        items = std::move(reordered);
    });
}

// Looks through the top level only; an entry with the same id inside a collection keeps its name.
void rename(const RingItem &item, const QString &name)
{
    const QString id = item.id();
    edit([&](std::vector<RingItem> &items) {
        for (RingItem &entry : items)
            if (entry.id() == id)
                entry.name = name;
    });
}

std::optional<QUrl> websiteURL(const QString &text, bool strict)
{
    QString trimmed = text.trimmed();
    if (trimmed.isEmpty() || trimmed.contains(QLatin1Char(' ')) || trimmed.contains(QLatin1Char('\n')))
        return std::nullopt;
    // This test has to precede the step that adds a scheme, or every text would pass it.
    if (strict) {
        const QString lower = trimmed.toLower();
        if (!lower.startsWith(QLatin1String("http://")) && !lower.startsWith(QLatin1String("https://")))
            return std::nullopt;
    }
    if (!trimmed.contains(QLatin1String("://")))
        trimmed.prepend(QLatin1String("https://"));
    const QUrl url(trimmed, QUrl::StrictMode);
    if (!url.isValid())
        return std::nullopt;
    const QString scheme = url.scheme().toLower();
    if (scheme != QLatin1String("http") && scheme != QLatin1String("https"))
        return std::nullopt;
    const QString host = url.host();
    // A host needs a dot, so that a single word such as "hello" does not become a website;
    // "localhost" is the one exception.
    if (host.isEmpty() || (!host.contains(QLatin1Char('.')) && host != QLatin1String("localhost")))
        return std::nullopt;
    return url;
}

QString defaultName(const QUrl &url)
{
    QString name = url.host().isEmpty() ? url.toString(QUrl::FullyEncoded) : url.host();
    return name.remove(QLatin1String("www."));
}

namespace {

// The item a dropped URL becomes: a file, an app, or a website; none for anything else.
std::optional<RingItem> droppedItem(const QUrl &url)
{
    RingItem item;
    if (url.isLocalFile()) {
        const QString path = FilePaths::standardizedPath(url);
        if (path.isEmpty() || !path.startsWith(QLatin1Char('/')))
            return std::nullopt;
        if (FilePaths::isAppPath(path)) {
            item = RingItem::app(url);
        } else {
            item.kind = RingItem::Kind::file;
            item.name = FilePaths::displayName(path);
            item.value = path;
        }
        return item;
    }
    // The lenient mode is enough here, since other schemes with "://" are turned down by
    // websiteURL() anyway.
    const std::optional<QUrl> website = websiteURL(url.toString(QUrl::FullyEncoded), false);
    if (!website)
        return std::nullopt;
    item.kind = RingItem::Kind::website;
    item.value = website->toString(QUrl::FullyEncoded);
    item.name = defaultName(*website);
    return item;
}

} // namespace

void addDropped(const QUrl &url, const std::optional<QString> &collection, const IconService &icons)
{
    addDropped(QList<QUrl>{url}, collection, icons);
}

qsizetype addDropped(const QList<QUrl> &urls, const std::optional<QString> &collection, const IconService &icons)
{
    // Counts only what exceeds the limit: 30 URLs give 6. URLs that become no item, or whose item
    // is already present, are not included.
    const qsizetype leftOut = std::max<qsizetype>(0, urls.size() - maxDroppedItems);
    if (leftOut > 0)
        qCInfo(lcRing) << "a drop of" << urls.size() << "items adds its first" << maxDroppedItems;
    std::vector<RingItem> dropped;
    for (const QUrl &url : urls.first(std::min<qsizetype>(urls.size(), maxDroppedItems))) {
        std::optional<RingItem> item = droppedItem(url);
        // Apps join the top level of the ring through the app set, never as items.
        if (item && !(item->kind == RingItem::Kind::app && !collection))
            dropped.push_back(std::move(*item));
    }
    if (!dropped.empty()) {
        edit([&](std::vector<RingItem> &items) {
            std::vector<RingItem> *list = &items;
            if (RingItem *target = findTopLevel(items, collection)) {
                if (!target->members)
                    target->members = std::vector<RingItem>{};
                list = &*target->members;
            }
            // Starts with the ids already in the list and grows with each insertion, so a URL
            // dropped twice in one go is added once.
            QSet<QString> present;
            for (const RingItem &entry : *list)
                present.insert(entry.id());
            for (const RingItem &item : dropped)
                if (!present.contains(item.id())) {
                    present.insert(item.id());
                    list->push_back(item);
                }
        });
    }
    // Goes over the dropped items, not just the inserted ones, so a website that was already in
    // the list has its icon fetched again.
    if (icons.fetchAndSetIcon)
        for (const RingItem &item : dropped)
            if (item.kind == RingItem::Kind::website)
                icons.fetchAndSetIcon(item);
    return leftOut;
}

} // namespace RingItems
