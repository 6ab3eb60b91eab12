#pragma once

#include <QMutex>
#include <QRecursiveMutex>
#include <QObject>
#include <QStringList>
#include <QVariant>
#include <QVariantMap>

#include <functional>
#include <optional>

namespace platform {

// One preferences domain: a property-list file in the Preferences folder plus a registration layer of
// defaults that lives only in memory.
//
// Values keep their property-list type: bool, integer (qlonglong; qulonglong past the signed range),
// real (double), string (QString), data (QByteArray), date (QDateTime, UTC), array (QVariantList) and
// dictionary (QVariantMap). Other integer and floating types, QStringList and QVariantHash are normalised
// to those on the way in, and texts and dates to what the file can hold (plist::representable).
//
// Reads come from an in-memory copy of the file; sync() re-reads it when another process has written it.
// Every write is a read-modify-write of the file under a lock file, written atomically, so two processes
// editing one domain never lose each other's change. A file that cannot be parsed reads as empty and is set
// aside as "<domain>.plist.bad" before the first write over it. A file that exists but cannot be read (no
// read permission, not a regular file) also reads as empty, but is never written over: every edit fails.
class Preferences final : public QObject {
    Q_OBJECT
public:
    // The application's own domain ("app.ondrel.Ondrel").
    static Preferences &standard();
    // Any domain by name, one shared instance per process ("app.vesk.prototype", "com.apple.dock"…).
    static Preferences &domain(const QString &name);
    // Drops every shared instance, so the next call re-reads from the current folders. Tests call it after
    // pointing the XDG variables at a new home.
    static void resetAll();

    QString name() const { return m_name; }
    QString filePath() const;

    // The registration layer: values that read as present while nothing is stored under the key.
    void registerDefaults(const QVariantMap &defaults);

    // Stored value, else registered value, else an invalid QVariant. The QVariant shows the stored type.
    QVariant object(const QString &key) const;
    // Stored value only (registered defaults do not count).
    QVariant storedObject(const QString &key) const;
    bool hasStoredValue(const QString &key) const { return storedObject(key).isValid(); }
    // The whole stored dictionary of the domain; empty when there is no file.
    QVariantMap storedDictionary() const;
    // Whether the domain exists on disk (a file that parsed).
    bool exists() const;

    // Typed reads: a missing value or one of another type gives false, 0, 0.0 or none.
    // bool/integer/real read each other's numbers the way the system does (true ↔ 1, 2.7 → 2).
    bool boolValue(const QString &key) const;
    qint64 integer(const QString &key) const;
    double real(const QString &key) const;
    std::optional<QString> string(const QString &key) const;
    std::optional<QStringList> stringArray(const QString &key) const;
    std::optional<QVariantList> array(const QString &key) const;
    std::optional<QVariantMap> dictionary(const QString &key) const;
    std::optional<QByteArray> data(const QString &key) const;

    // Writes. An invalid QVariant removes the key.
    void set(const QString &key, const QVariant &value);
    void remove(const QString &key);
    // Read-modify-write of the whole domain under the lock: `change` sees the latest stored dictionary and
    // edits it in place; the result is written only when it differs. Returns false when the file exists but
    // could not be read, or could not be written (the in-memory copy then keeps the last good state).
    bool edit(const std::function<void(QVariantMap &)> &change);

    // Re-reads the file if another process changed it since the last read.
    void sync();

    // Normalises a value to the property-list types above; an unsupported value gives an invalid QVariant.
    static QVariant normalized(const QVariant &value);

signals:
    // Emitted in the process that wrote, after the write, with the keys whose value changed.
    void changed(const QStringList &keys);

private:
    explicit Preferences(const QString &name);
    static QVariant normalizedAt(const QVariant &value, int depth);
    void loadLocked() const;
    void reloadIfChangedLocked() const;

    QString m_name;
    // Recursive, so that a read made from inside an edit() callback returns (the stored copy before the
    // edit) instead of deadlocking. An edit() from inside an edit() is still a programming error.
    mutable QRecursiveMutex m_mutex;
    mutable QVariantMap m_stored;
    mutable bool m_exists = false;
    // Whether m_stored reflects the file, and the size, modification time and inode it was read at, so
    // sync() re-reads only a file that changed (all -1/0 when there was none).
    mutable bool m_loaded = false;
    mutable qint64 m_stampSize = -1;
    mutable qint64 m_stampMtime = -1;
    mutable quint64 m_stampInode = 0;
    QVariantMap m_registered;
};

} // namespace platform
