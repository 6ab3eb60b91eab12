/*
 * Brings stored settings up to date in two ways: it copies values from the preference domains of
 * two earlier builds, then rewrites outdated values in the current store. The imports are guarded
 * by once-flags and fill in only keys that are still missing. The later steps have no flag; they
 * look at the stored data and change nothing when it is already current, so they can run at every
 * start. run() fixes the order, because the later steps also have to see what the imports brought
 * in.
 */
#include "ring/migration.h"

#include "platform/paths.h"
#include "platform/preferences.h"
#include "ring/pinnedapps.h"
#include "ring/ringitems.h"
#include "ring/settings.h"

#include <QFileInfo>
#include <QStringList>

namespace {

constexpr const char *kPrototypeDomain = "app.ondrel.prototype";
constexpr const char *kVeskDomain = "app.vesk.prototype";

platform::Preferences &store()
{
    return platform::Preferences::standard();
}

// The settings both earlier builds share with this one, in the order they are copied.
QStringList sharedKeys()
{
    return {
        QString::fromLatin1(Settings::windowLayoutKey),
        QString::fromLatin1(Settings::thumbnailsKey),
        QString::fromLatin1(Settings::middleClickKey),
        QString::fromLatin1(Settings::appSetKey),
        QString::fromLatin1(Settings::hideDockKey),
        QString::fromLatin1(Settings::placesKey),
        QString::fromLatin1(Settings::accessibleOutlineKey),
        QString::fromLatin1(Settings::pinnedAppsKey),
        Settings::backgroundKey(RingStyle::vesk),
        QString::fromLatin1(Settings::shortcutKeyCodeKey),
        QString::fromLatin1(Settings::shortcutModifiersKey),
        QString::fromLatin1(Settings::shortcutLabelKey),
    };
}

// Copies each key the source holds and this domain has not stored yet; stored values are never overwritten.
void copyMissing(const QVariantMap &source, const QStringList &keys)
{
    // The test and the insertion share one edit, so they see the same state of the store. A key
    // that is present counts as stored even when its value is empty.
    store().edit([&](QVariantMap &values) {
        for (const QString &key : keys) {
            if (source.contains(key) && !values.contains(key))
                values.insert(key, source.value(key));
        }
    });
}

// Sets a once-flag; false when it was set already. The flag goes in before the source is read, so a source
// that is absent at the first start is never looked at again.
bool claimOnce(const char *flag)
{
    bool first = false;
    store().edit([&](QVariantMap &values) {
        const QString key = QString::fromLatin1(flag);
        // A missing flag reads as false, so the first call returns true and later ones false.
        // Reading and setting it in one edit keeps two callers from both being first.
        first = !values.value(key).toBool();
        values.insert(key, true);
    });
    return first;
}

// The other application's stored settings, or none when it has no preferences here.
std::optional<QVariantMap> sourceDomain(const char *name)
{
    platform::Preferences &domain = platform::Preferences::domain(QString::fromLatin1(name));
    domain.sync();
    if (!domain.exists())
        return std::nullopt;
    return domain.storedDictionary();
}

// Gives the new path in `*to` only when `path` is a known old path, nothing is there any more and
// the new one exists. With both or neither present it returns false and leaves `*to` untouched.
// Paths outside the table are settled without calling `exists`.
bool renamed(const QString &path, const std::function<bool(const QString &)> &exists, QString *to)
{
    const auto it = Migration::renamedApps().constFind(path);
    if (it == Migration::renamedApps().constEnd() || exists(it.key()) || !exists(it.value()))
        return false;
    *to = it.value();
    return true;
}

// One entry that is not a text rejects the whole list; an empty list passes.
bool isTextArray(const QVariant &value)
{
    if (value.typeId() != QMetaType::QVariantList)
        return false;
    for (const QVariant &entry : value.toList()) {
        if (entry.typeId() != QMetaType::QString)
            return false;
    }
    return true;
}

// Rewrites the pinned paths inside one edit. `exists` is called while the store's lock is held, so
// it must not read the preferences itself.
void followInPinnedList(const std::function<bool(const QString &)> &exists)
{
    store().edit([&](QVariantMap &values) {
        const QString key = QString::fromLatin1(Settings::pinnedAppsKey);
        // Anything but a list of texts reads as an empty list, and an empty list never changes.
        if (!isTextArray(values.value(key)))
            return;
        const QStringList before = values.value(key).toStringList();
        QStringList after;
        for (const QString &path : before) {
            QString target = path;
            // The result can be ignored: `target` starts as the old path and changes only on
            // success.
            renamed(path, exists, &target);
            // The first occurrence keeps its place. If Launchpad is gone and the list holds
            // Launchpad, another app and Apps, the result is Apps and the other app.
            if (!after.contains(target))
                after.append(target);
        }
        if (after != before)
            values.insert(key, after);
    });
}

// Changes application members in place and tells whether any moved. Items without members are
// skipped, and other kinds of member keep their value.
bool followInMembers(std::vector<RingItem> &items, const std::function<bool(const QString &)> &exists)
{
    bool changed = false;
    for (RingItem &item : items) {
        if (!item.members)
            continue;
        for (RingItem &member : *item.members) {
            QString target;
            if (member.kind == RingItem::Kind::app && renamed(member.value, exists, &target)) {
                member.value = target;
                changed = true;
            }
        }
    }
    return changed;
}

} // namespace

namespace Migration {

const QMap<QString, QString> &renamedApps()
{
    static const QMap<QString, QString> apps{
        {QStringLiteral("/System/Applications/Launchpad.app"), QStringLiteral("/System/Applications/Apps.app")},
    };
    return apps;
}

// The prototype goes first, so its value wins where both earlier builds stored the same key. The
// look is renamed after the imports because an imported style may still be "halo", and paths are
// followed last so that imported pins are covered.
void run()
{
    importFromPrototype();
    importFromVesk();
    renameHaloLook();
    followRenamedApps();
}

void importFromPrototype(const QString &bundleIdentifier)
{
    // An empty argument stands for this program's own identifier.
    const QString self = bundleIdentifier.isEmpty() ? QString::fromLatin1(platform::paths::bundleIdentifier) : bundleIdentifier;
    if (self == QLatin1String(kPrototypeDomain))
        return;
    if (!claimOnce(Settings::migratedFromPrototypeKey))
        return;
    const std::optional<QVariantMap> source = sourceDomain(kPrototypeDomain);
    if (!source)
        return;
    // sharedKeys() leaves these three out, since the Vesk import uses that list too and does not
    // copy them under these names.
    QStringList keys{QString::fromLatin1(Settings::ringStyleKey), Settings::backgroundKey(RingStyle::aura),
                     QString::fromLatin1(Settings::previewSizeKey)};
    keys += sharedKeys();
    copyMissing(*source, keys);
}

void importFromVesk()
{
    if (!claimOnce(Settings::migratedFromVeskKey))
        return;
    const std::optional<QVariantMap> source = sourceDomain(kVeskDomain);
    if (!source)
        return;
    copyMissing(*source, sharedKeys());
    // The Vesk build called the Aura look "halo".
    QVariantMap halo;
    if (source->contains(QString::fromLatin1(Settings::haloBackgroundKey)))
        halo.insert(Settings::backgroundKey(RingStyle::aura), source->value(QString::fromLatin1(Settings::haloBackgroundKey)));
    // copyMissing() looks for the same key on both sides, so the renamed value travels in a small
    // map of its own. An Aura background that is already stored stays, and an empty map copies
    // nothing.
    copyMissing(halo, halo.keys());
}

void renameHaloLook()
{
    store().edit([](QVariantMap &values) {
        const QString styleKey = QString::fromLatin1(Settings::ringStyleKey);
        const QVariant style = values.value(styleKey);
        if (style.typeId() == QMetaType::QString && style.toString() == QLatin1String("halo"))
            values.insert(styleKey, toRaw(RingStyle::aura));
        const QString haloKey = QString::fromLatin1(Settings::haloBackgroundKey);
        if (values.contains(haloKey)) {
            const QString auraKey = Settings::backgroundKey(RingStyle::aura);
            // A stored Aura background wins over the old one. The old key is removed either way,
            // which is why a second run finds nothing to do.
            if (!values.contains(auraKey))
                values.insert(auraKey, values.value(haloKey));
            values.remove(haloKey);
        }
    });
}

void followRenamedApps(const std::function<bool(const QString &path)> &exists)
{
    const std::function<bool(const QString &)> test =
        exists ? exists : [](const QString &path) { return QFileInfo::exists(path); };
    followInPinnedList(test);
    // Only edit when something moves: an edit of an absent list would store an empty one.
    std::vector<RingItem> items = RingItems::all();
    // The first pass works on a copy, only to learn whether anything moves. The second repeats the
    // work on the list handed out by the edit, so the stored items are changed and not replaced by
    // that copy.
    if (followInMembers(items, test))
        RingItems::edit([&](std::vector<RingItem> &stored) { followInMembers(stored, test); });
}

} // namespace Migration
