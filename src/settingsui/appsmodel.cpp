/*
 * Carries out edits on the stored ring items and pinned entries, then brings the window's working
 * copy up to date. Changes go to the store through RingItems, PinnedApps or Preferences, and
 * reload() then reads both lists back into m_state, from which the pages draw. The two moves work
 * out the new sequence from the shown copy but apply it row by row to the stored list, because the
 * two may differ by then.
 */
#include "settingsui/appsmodel.h"

#include "platform/preferences.h"
#include "ring/filepaths.h"
#include "ring/localization.h"
#include "ring/pinnedapps.h"
#include "ring/settingsschema.h"
#include "settingsui/listmoves.h"
#include "settingsui/settingsstate.h"


namespace {

// Returns a borrowed pointer into `items`, valid only as long as that vector is unchanged. Null
// means that the collection is gone or has no member list yet.
const std::vector<RingItem> *listOf(const std::vector<RingItem> &items, const std::optional<QString> &collection)
{
    if (!collection)
        return &items;
    for (const RingItem &item : items)
        if (item.id() == *collection)
            return item.members ? &*item.members : nullptr;
    return nullptr;
}

} // namespace

AppsModel::AppsModel(SettingsState &state, RingItems::IconService icons) : m_state(state), m_icons(std::move(icons)) {}

void AppsModel::reload()
{
    m_state.setItems(RingItems::all());
    m_state.setPinned(PinnedApps::paths());
}

bool AppsModel::add(const RingItem &item, const std::optional<QString> &collection)
{
    bool added = false;
    const QString id = item.id();
    RingItems::edit([&](std::vector<RingItem> &items) {
        std::vector<RingItem> *list = &items;
        if (collection) {
            auto target = std::find_if(items.begin(), items.end(), [&](const RingItem &entry) { return entry.id() == *collection; });
            if (target == items.end())
                return;
            // A collection may have no member list so far; the first item added to it creates one.
            if (!target->members)
                target->members = std::vector<RingItem>{};
            list = &*target->members;
        }
        // Ids are compared within the target list alone, so the same item may be both at the top
        // level and in a collection. On a match nothing is stored and `added` stays false.
        if (std::any_of(list->begin(), list->end(), [&](const RingItem &entry) { return entry.id() == id; }))
            return;
        list->push_back(item);
        added = true;
    });
    reload();
    if (added)
        fetchIcon(item);
    return added;
}

void AppsModel::remove(const RingItem &item, const std::optional<QString> &collection)
{
    RingItems::remove(item, collection, m_icons);
    reload();
}

void AppsModel::move(const QList<int> &from, int to, const std::optional<QString> &collection)
{
    const std::vector<RingItem> *shown = listOf(m_state.items(), collection);
    if (!shown || from.isEmpty())
        return;
    const std::vector<RingItem> moved = movedRows(*shown, from, to);
    // Each moved row goes before the row that follows it now, in what is stored at this moment; rows the
    // ring added meanwhile keep their place.
    for (int i = int(moved.size()) - 1; i >= 0; --i) {
        // Rows are recognised by id, since their positions in `moved` no longer match the numbers
        // in `from`.
        const bool movedRow = std::any_of(from.begin(), from.end(), [&](int row) {
            return row >= 0 && row < int(shown->size()) && (*shown)[size_t(row)].id() == moved[size_t(i)].id();
        });
        if (!movedRow)
            continue;
        // Going from last to first means a row's follower is already in place. With A B C D and
        // rows 0 and 1 moved to 4, `moved` is C D A B: B has no follower and goes to the end, then
        // A goes before B. The other way round, A would go before B's old place and be left
        // behind.
        std::optional<QString> before;
        if (size_t(i) + 1 < moved.size())
            before = moved[size_t(i) + 1].id();
        RingItems::move(moved[size_t(i)], collection, collection, before);
    }
    reload();
}

void AppsModel::rename(const QString &collection, const QString &name)
{
    RingItems::edit([&](std::vector<RingItem> &items) {
        for (RingItem &entry : items)
            if (entry.id() == collection)
                entry.name = name;
    });
    reload();
}

QString AppsModel::newCollection()
{
    const RingItem collection = RingItem::collection(L(QStringLiteral("New Collection")));
    add(collection);
    return collection.id();
}

bool AppsModel::hasDesktops(const std::vector<RingItem> &items)
{
    return std::any_of(items.begin(), items.end(), [](const RingItem &item) { return item.kind == RingItem::Kind::desktops; });
}

void AppsModel::setDesktops(bool on)
{
    RingItems::edit([&](std::vector<RingItem> &items) {
        const bool had = hasDesktops(items);
        // An existing item keeps its place when switched on again. Otherwise the erase clears all
        // of them, and switching on appends exactly one.
        if (on && had)
            return;
        std::erase_if(items, [](const RingItem &item) { return item.kind == RingItem::Kind::desktops; });
        if (on)
            items.push_back(RingItem::desktops());
    });
    reload();
}

void AppsModel::fetchIcon(const RingItem &item)
{
    // The checks make this cheap to call for every item: anything but a website with a URL and no
    // icon is passed over, as is a service without a fetch function.
    if (item.kind != RingItem::Kind::website || item.icon || !item.url() || !m_icons.fetchAndSetIcon)
        return;
    m_icons.fetchAndSetIcon(item);
}

std::optional<RingItem> AppsModel::collection(const QString &id) const
{
    for (const RingItem &item : m_state.items())
        if (item.id() == id)
            return item;
    return std::nullopt;
}

void AppsModel::addPinned(const QList<QUrl> &urls)
{
    for (const QUrl &url : urls)
        PinnedApps::add(url);
    reload();
}

void AppsModel::removePinned(const QString &path)
{
    PinnedApps::remove(QUrl::fromLocalFile(path));
    reload();
}

void AppsModel::movePinned(const QList<int> &from, int to)
{
    const QStringList shown = m_state.pinned();
    const QStringList moved = movedRows(shown, from, to);
    platform::Preferences::standard().edit([&](QVariantMap &values) {
        const QString key = QLatin1String(Settings::pinnedAppsKey);
        QStringList stored = values.value(key).toStringList();
        for (int i = int(moved.size()) - 1; i >= 0; --i) {
            // With a b c shown and row 2 moved to 0, `moved` is c a b, and only c was at a
            // position in `from`. If the store has become a b c x, it ends as c a b x.
            if (!from.contains(int(shown.indexOf(moved[i]))))
                continue;
            // A path removed from the store in the meantime is not brought back by the drag.
            if (!stored.contains(moved[i]))
                continue;
            // Removal comes before the lookup, so that the follower's index is right for the
            // shortened list. A follower that is no longer stored sends the row to the end.
            stored.removeAll(moved[i]);
            const qsizetype before = i + 1 < moved.size() ? stored.indexOf(moved[i + 1]) : -1;
            stored.insert(before < 0 ? stored.size() : before, moved[i]);
        }
        values.insert(key, stored);
    });
    reload();
}

void AppsModel::importFromDock()
{
    PinnedApps::importFromDock();
    reload();
}

void AppsModel::appSetChanged(AppSet set)
{
    // The test reads the store, not the working copy, and applies at every switch to this set that
    // finds the list empty.
    if (set == AppSet::pinnedAndOpen && PinnedApps::paths().isEmpty())
        PinnedApps::importFromDock();
    reload();
}

QString AppsModel::pinnedName(const QString &displayName)
{
    // "Files.desktop" becomes "Files", while a name that is just ".app" stays whole instead of
    // becoming empty. At most one suffix goes: "x.app.desktop" gives "x.app".
    for (const QLatin1String suffix : {QLatin1String(".desktop"), QLatin1String(".app")})
        if (displayName.endsWith(suffix) && displayName.size() > suffix.size())
            return displayName.chopped(suffix.size());
    return displayName;
}

RingItem AppsModel::fileItem(const QUrl &url)
{
    const QString path = FilePaths::standardizedPath(url);
    RingItem item;
    item.kind = RingItem::Kind::file;
    item.name = FilePaths::displayName(path);
    item.value = path;
    return item;
}
