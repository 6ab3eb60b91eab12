/*
 * Keeps each preferences domain as one shared in-memory copy of its property-list file, with
 * registered defaults beneath it. Reads load the file on first use, then answer from memory; the
 * typed reads convert what object() returns. Writes go through edit(), which takes the mutex and a
 * lock file, reads the file afresh, applies the change, replaces the file, and only then updates
 * memory and emits changed(). Values are normalised on the way in, so the typed reads need to
 * handle only the property-list types. The functions ending in "Locked" expect the caller to hold
 * m_mutex.
 */
#include "platform/preferences.h"

#include "platform/logging.h"
#include "platform/paths.h"
#include "platform/plist.h"
#include "platform/preferencesfile.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QLockFile>
#include <QSaveFile>

#include <chrono>
#include <cmath>
#include <limits>
#include <map>
#include <memory>

namespace platform {

using namespace preferencesfile;

namespace {

// Names each differing key once: removed or altered keys first, then added ones. From {a:1, b:2}
// to {b:3, c:4} it gives a, b, c.
QStringList changedKeys(const QVariantMap &before, const QVariantMap &after)
{
    QStringList keys;
    for (auto it = before.cbegin(); it != before.cend(); ++it)
        if (!after.contains(it.key()) || after.value(it.key()) != it.value())
            keys << it.key();
    for (auto it = after.cbegin(); it != after.cend(); ++it)
        if (!before.contains(it.key()))
            keys << it.key();
    return keys;
}

// A function-local static is built on first use, even when two threads arrive together.
QMutex &registryMutex()
{
    static QMutex mutex;
    return mutex;
}

// Callers hold registryMutex(). Entries are never erased here, so a reference from domain() stays
// valid while the map grows.
std::map<QString, std::unique_ptr<Preferences>> &registry()
{
    static std::map<QString, std::unique_ptr<Preferences>> domains;
    return domains;
}

// A real read as an integer: truncated toward zero, saturated at the ends, NaN as 0.
qint64 integerFromReal(double value)
{
    // Converting NaN to an integer is undefined, so it must be caught before the cast.
    if (std::isnan(value))
        return 0;
    // 9.2e18 lies just under 2^63 (about 9.223e18), so the cast below only sees values that fit.
    if (value >= 9.2e18)
        return std::numeric_limits<qint64>::max();
    if (value <= -9.2e18)
        return std::numeric_limits<qint64>::min();
    return qint64(value);
}

// Tries an integer first, because a double would lose digits past 2^53. " 42 " gives 42, "2.7"
// gives 2, "1e3" gives 1000, "abc" gives none; "9223372036854775808" overflows the integer parse
// and saturates through the real one.
std::optional<qint64> numberFromString(const QString &text)
{
    bool ok = false;
    const QString trimmed = text.trimmed();
    const qint64 value = trimmed.toLongLong(&ok);
    if (ok)
        return value;
    const double real = trimmed.toDouble(&ok);
    if (ok)
        return integerFromReal(real);
    return std::nullopt;
}

} // namespace

Preferences::Preferences(const QString &name) : m_name(name) {}

Preferences &Preferences::standard()
{
    return domain(QString::fromLatin1(paths::bundleIdentifier));
}

Preferences &Preferences::domain(const QString &name)
{
    // Domain names name files: keep them to one plain path component.
    QString safe = name;
    // "a/b" becomes "a_b", ".x" becomes "_.x" and an empty name becomes "_". Names that end up the
    // same share one instance, and name() returns the changed form.
    safe.replace(QLatin1Char('/'), QLatin1Char('_'));
    if (safe.isEmpty() || safe.startsWith(QLatin1Char('.')))
        safe.prepend(QLatin1Char('_'));
    // Held until the return, so two threads asking for a new domain cannot both create it.
    QMutexLocker lock(&registryMutex());
    auto &slot = registry()[safe];
    if (!slot) {
        slot.reset(new Preferences(safe));
        // Shared by every thread, so it belongs to the main one, whichever thread asked first.
        if (QCoreApplication *app = QCoreApplication::instance())
            slot->moveToThread(app->thread());
    }
    return *slot;
}

// Empties the instances but leaves them in the registry, so references already handed out remain
// usable. Registered defaults go too and must be registered again.
void Preferences::resetAll()
{
    QMutexLocker lock(&registryMutex());
    for (auto &[name, domain] : registry()) {
        // The registry lock comes before a domain's lock; code taking both in the other order
        // could deadlock with this.
        QMutexLocker domainLock(&domain->m_mutex);
        domain->m_stored.clear();
        domain->m_registered.clear();
        domain->m_exists = false;
        // The old stamps may stay: with this false, the next read or sync() loads the file and
        // overwrites them.
        domain->m_loaded = false;
    }
}

QString Preferences::filePath() const
{
    return paths::preferences() + QLatin1Char('/') + m_name + QStringLiteral(".plist");
}

// Const because reads load lazily, hence the mutable members. A file that is missing, empty,
// corrupt or unreadable leaves no values and m_exists false, but still counts as loaded, so later
// reads do not try the disk again. A corrupt file is not moved here; only edit() does that.
void Preferences::loadLocked() const
{
    const FileContents contents = readFile(filePath());
    m_stored = contents.values;
    m_exists = contents.state == ReadState::Parsed;
    m_loaded = true;
    m_stampSize = contents.identity.size;
    m_stampMtime = contents.identity.mtime;
    m_stampInode = contents.identity.inode;
}

void Preferences::reloadIfChangedLocked() const
{
    // A missing file has the identity -1/-1/0, which equals the stamp of an earlier load that
    // found none, so nothing is re-read until a file appears.
    if (!m_loaded || !(identityOf(filePath()) == FileIdentity{m_stampSize, m_stampMtime, m_stampInode}))
        loadLocked();
}

// Merges into the earlier defaults, a later value replacing one under the same key. Unsupported
// values are skipped, and no signal is sent.
void Preferences::registerDefaults(const QVariantMap &defaults)
{
    QMutexLocker lock(&m_mutex);
    for (auto it = defaults.cbegin(); it != defaults.cend(); ++it) {
        // Gives a default the type a stored value would have: an int 5 becomes a qlonglong, which
        // the typed reads recognise.
        const QVariant value = normalized(it.value());
        if (value.isValid())
            m_registered.insert(it.key(), value);
    }
}

// After the first load the disk is not consulted here; another process's change shows only after
// sync() or a successful edit().
QVariant Preferences::object(const QString &key) const
{
    QMutexLocker lock(&m_mutex);
    if (!m_loaded)
        loadLocked();
    auto it = m_stored.constFind(key);
    if (it != m_stored.cend())
        return it.value();
    return m_registered.value(key);
}

QVariant Preferences::storedObject(const QString &key) const
{
    QMutexLocker lock(&m_mutex);
    if (!m_loaded)
        loadLocked();
    return m_stored.value(key);
}

QVariantMap Preferences::storedDictionary() const
{
    QMutexLocker lock(&m_mutex);
    if (!m_loaded)
        loadLocked();
    return m_stored;
}

bool Preferences::exists() const
{
    QMutexLocker lock(&m_mutex);
    if (!m_loaded)
        loadLocked();
    return m_exists;
}

// Strings count as true for "yes" and "true" in any case, or for a number that is not 0 once
// truncated. So the string "0.5" gives false, while a stored real 0.5 gives true.
bool Preferences::boolValue(const QString &key) const
{
    const QVariant v = object(key);
    switch (v.metaType().id()) {
    case QMetaType::Bool:
        return v.toBool();
    case QMetaType::LongLong:
        return v.toLongLong() != 0;
    case QMetaType::ULongLong:
        return v.toULongLong() != 0;
    case QMetaType::Double:
        return v.toDouble() != 0.0;
    case QMetaType::QString: {
        const QString text = v.toString().trimmed();
        if (text.compare(QLatin1String("yes"), Qt::CaseInsensitive) == 0
            || text.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0)
            return true;
        return numberFromString(text).value_or(0) != 0;
    }
    default:
        return false;
    }
}

qint64 Preferences::integer(const QString &key) const
{
    const QVariant v = object(key);
    switch (v.metaType().id()) {
    case QMetaType::Bool:
        return v.toBool() ? 1 : 0;
    case QMetaType::LongLong:
        return v.toLongLong();
    case QMetaType::ULongLong: // only ever past the signed range
        return std::numeric_limits<qint64>::max();
    // Truncates toward zero: 2.7 gives 2 and -2.7 gives -2.
    case QMetaType::Double:
        return integerFromReal(v.toDouble());
    case QMetaType::QString:
        return numberFromString(v.toString()).value_or(0);
    default:
        return 0;
    }
}

// Integers beyond 2^53 may be rounded, since a double cannot hold them all. Text must be a number:
// "1.5" gives 1.5, but "yes" gives 0.0, unlike in boolValue().
double Preferences::real(const QString &key) const
{
    const QVariant v = object(key);
    switch (v.metaType().id()) {
    case QMetaType::Bool:
        return v.toBool() ? 1.0 : 0.0;
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
        return v.toDouble();
    case QMetaType::QString: {
        bool ok = false;
        const double value = v.toString().trimmed().toDouble(&ok);
        return ok ? value : 0.0;
    }
    default:
        return 0.0;
    }
}

std::optional<QString> Preferences::string(const QString &key) const
{
    const QVariant v = object(key);
    switch (v.metaType().id()) {
    case QMetaType::QString:
        return v.toString();
    // Spelled out because QVariant would turn a bool into "true" or "false" instead of "1" or "0".
    case QMetaType::Bool:
        return QString::number(v.toBool() ? 1 : 0);
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
        return v.toString();
    default:
        return std::nullopt;
    }
}

// All or nothing: one item that is not a string gives none rather than a shortened list. An empty
// array gives an empty list, not none.
std::optional<QStringList> Preferences::stringArray(const QString &key) const
{
    const QVariant v = object(key);
    if (v.metaType().id() != QMetaType::QVariantList)
        return std::nullopt;
    QStringList strings;
    for (const QVariant &item : v.toList()) {
        if (item.metaType().id() != QMetaType::QString)
            return std::nullopt;
        strings << item.toString();
    }
    return strings;
}

std::optional<QVariantList> Preferences::array(const QString &key) const
{
    const QVariant v = object(key);
    // Checked first because toList() gives an empty list for a value it cannot convert, which
    // would look like an empty array.
    if (v.metaType().id() != QMetaType::QVariantList)
        return std::nullopt;
    return v.toList();
}

std::optional<QVariantMap> Preferences::dictionary(const QString &key) const
{
    const QVariant v = object(key);
    if (v.metaType().id() != QMetaType::QVariantMap)
        return std::nullopt;
    return v.toMap();
}

std::optional<QByteArray> Preferences::data(const QString &key) const
{
    const QVariant v = object(key);
    // Without this check toByteArray() would also turn a string into bytes.
    if (v.metaType().id() != QMetaType::QByteArray)
        return std::nullopt;
    return v.toByteArray();
}

void Preferences::set(const QString &key, const QVariant &value)
{
    if (!value.isValid()) {
        remove(key);
        return;
    }
    // edit() normalises again, but there an unsupported value drops its key. Refusing it here
    // keeps the value already stored.
    const QVariant stored = normalized(value);
    if (!stored.isValid()) {
        qWarning("Preferences: a value of type %s cannot be stored under %s", value.typeName(), qPrintable(key));
        return;
    }
    edit([&](QVariantMap &values) { values.insert(key, stored); });
}

// Removing a key that is not stored changes nothing, so it normally neither writes the file nor
// emits changed().
void Preferences::remove(const QString &key)
{
    edit([&](QVariantMap &values) { values.remove(key); });
}

bool Preferences::edit(const std::function<void(QVariantMap &)> &change)
{
    // Declared outside the block so that the signal can be sent after both locks are released.
    QStringList keys;
    {
        QMutexLocker lock(&m_mutex);
        const QString path = filePath();
        // Must come before the lock file, which lives in the same folder.
        if (!QDir().mkpath(paths::preferences())) {
            qCWarning(lcPlatform) << "preferences folder could not be made:" << paths::preferences();
            return false;
        }

        // The lock file serialises read-modify-write between processes; the mutex does it between threads.
        QLockFile lockFile(path + QStringLiteral(".lock"));
        // A lock file older than 30 s may be taken over as a crashed process's leftover. The
        // pauses in settledContents() add up to at most 2 s, well within that.
        lockFile.setStaleLockTime(30000);
        if (!lockFile.lock()) {
            qCWarning(lcPlatform) << "preferences lock not taken:" << lockFile.error() << path;
            return false;
        }

        // Read from disk, not taken from m_stored, so keys another process wrote since the last
        // load survive this edit.
        FileContents contents = readFile(path);
        if (contents.state == ReadState::Unreadable) {
            // Writing now would replace every key the file holds with only this edit's.
            qCWarning(lcPlatform) << "preferences not edited: the file exists but cannot be read:" << path;
            return false;
        }
        // Missing and parsed files skip this, so an ordinary edit never sleeps.
        if (contents.state == ReadState::Corrupt || contents.state == ReadState::Empty)
            contents = settledContents(path, std::move(contents));
        // Checked again because settling re-reads the file, which may have become unreadable
        // meanwhile.
        if (contents.state == ReadState::Unreadable) {
            qCWarning(lcPlatform) << "preferences not edited: the file exists but cannot be read:" << path;
            return false;
        }
        if (contents.state == ReadState::Corrupt) {
            // A writer still holding the file open may finish it after the move: its values are kept when
            // the copy reads by now.
            if (const std::optional<QString> aside = setAside(path)) {
                const FileContents copy = readFile(*aside);
                if (copy.state == ReadState::Parsed) {
                    qCWarning(lcPlatform) << "preferences: the set-aside copy reads after all; its values are kept";
                    contents.values = copy.values;
                }
            }
        }
        // The comparison base is the file, not m_stored, so changes made by other processes are
        // taken into memory without being reported in changed().
        const QVariantMap before = contents.values;
        QVariantMap after = before;
        change(after);
        // What is stored is what the file can hold, so memory and file agree after the write.
        QVariantMap storable;
        // Also covers what the callback put in directly. If two keys become the same text, the
        // later one in key order wins.
        for (auto it = after.cbegin(); it != after.cend(); ++it) {
            const QVariant value = normalized(it.value());
            if (value.isValid())
                storable.insert(plist::representable(it.key()), value);
            else
                qCWarning(lcPlatform) << "preferences: a value that cannot be stored is left out:" << it.key();
        }
        after = std::move(storable);

        // A corrupt file has been moved away, so the domain is written again even when the
        // callback altered nothing.
        if (after != before || contents.state == ReadState::Corrupt) {
            // QSaveFile writes a temporary file and renames it over the target in commit(). A
            // failure at any step leaves the old file whole, and the early return leaves memory as
            // it was.
            QSaveFile file(path);
            const bool written = file.open(QIODevice::WriteOnly) && file.write(plist::write(after)) >= 0 && file.commit();
            if (!written) {
                qCWarning(lcPlatform) << "preferences not written:" << path << file.errorString();
                return false;
            }
        }
        m_stored = after;
        m_exists = true;
        m_loaded = true;
        // Taken while the lock file is still held. The rename gave the file a new identity;
        // without this stamp the next sync() would re-read our own write.
        const FileIdentity identity = identityOf(path);
        m_stampSize = identity.size;
        m_stampMtime = identity.mtime;
        m_stampInode = identity.inode;
        keys = changedKeys(before, after);
    }
    // With no lock held, a directly connected slot may read this domain or call edit() itself.
    if (!keys.isEmpty())
        Q_EMIT changed(keys);
    return true;
}

void Preferences::sync()
{
    // Other processes' changes are picked up silently, as the system's store does: no change signal.
    QMutexLocker lock(&m_mutex);
    // Needs no lock file: edit() replaces the file by rename, so a reader sees either the old or
    // the new one whole.
    reloadIfChangedLocked();
}

QVariant Preferences::normalized(const QVariant &value)
{
    return normalizedAt(value, 0);
}

// Recurses through lists and dictionaries, counting depth from 0 at the outermost value. An
// invalid result travels up, so one unsupported item anywhere rejects the whole value.
QVariant Preferences::normalizedAt(const QVariant &value, int depth)
{
    // As deep as a property list may nest; a deeper value could not be read back.
    constexpr int maxDepth = 512;
    switch (value.metaType().id()) {
    case QMetaType::Bool:
        return value;
    case QMetaType::ULongLong:
    case QMetaType::ULong:
        // Past the signed range an unsigned value stays unsigned rather than wrap to a negative one.
        if (value.toULongLong() > quint64(std::numeric_limits<qint64>::max()))
            return QVariant(value.toULongLong());
        // An unsigned 5 becomes a qlonglong 5, the type read() gives it, so comparing with the
        // file's value finds no false difference; 2^63 stays a qulonglong.
        return QVariant(value.toLongLong());
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UChar:
        return QVariant(value.toLongLong());
    case QMetaType::Double:
    case QMetaType::Float:
        return QVariant(value.toDouble());
    case QMetaType::QString:
        return QVariant(plist::representable(value.toString()));
    case QMetaType::QByteArray:
        return value;
    case QMetaType::QDateTime: {
        const QDateTime date = plist::representable(value.toDateTime());
        return date.isValid() ? QVariant(date) : QVariant();
    }
    case QMetaType::QStringList:
    case QMetaType::QVariantList: {
        if (depth >= maxDepth)
            return {};
        QVariantList list;
        for (const QVariant &item : value.toList()) {
            const QVariant n = normalizedAt(item, depth + 1);
            // Skipping the item instead would shift the positions of those after it.
            if (!n.isValid())
                return {};
            list.append(n);
        }
        return QVariant(list);
    }
    case QMetaType::QVariantMap:
    case QMetaType::QVariantHash: {
        if (depth >= maxDepth)
            return {};
        QVariantMap map;
        const QVariantMap source = value.toMap();
        for (auto it = source.cbegin(); it != source.cend(); ++it) {
            const QVariant n = normalizedAt(it.value(), depth + 1);
            if (!n.isValid())
                return {};
            map.insert(plist::representable(it.key()), n);
        }
        return QVariant(map);
    }
    // An invalid QVariant ends here too, so it stays invalid.
    default:
        return {};
    }
}

} // namespace platform
