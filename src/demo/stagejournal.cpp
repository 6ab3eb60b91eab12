/*
 * Remembers what staging changes on the desktop and undoes it. The first value of a setting is
 * saved before it is overwritten, while files and windows are noted with a digest or an ID, and
 * each new note rewrites the journal file. A normal end calls restore on the notes in memory;
 * after a killed run, recover loads them from the file and takes the same path. Values go through
 * saved on the way in and valueOf on the way out, so the two must stay in step.
 */
#include "demo/stagejournal.h"

#include "demo/logging.h"
#include "demo/take.h"
#include "platform/paths.h"
#include "platform/plist.h"
#include "platform/preferences.h"

#include <QCryptographicHash>

#include <algorithm>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>

namespace {

using Setting = platform::DesktopDriver::Setting;

// Turns a journal's name back into a setting by trying each one listed here. A setting missing
// from the list would be saved but passed over by restore without a message.
std::optional<Setting> settingNamed(const QString &name)
{
    for (Setting s : {Setting::appearance, Setting::wallpaper, Setting::wallpaperDark, Setting::dock, Setting::dockFolders})
        if (platform::DesktopDriver::nameOf(s) == name)
            return s;
    return std::nullopt;
}

// A saved value: {} when there was none, else {"plist": the value as a property list, in Base64}, which
// keeps every type a preferences domain or the desktop holds (integers apart from reals, data, dates,
// dictionaries), where JSON would not.
QJsonObject saved(const QVariant &value)
{
    // An empty object records that there was no value. valueOf gives an invalid variant for it,
    // and setting that on the ring removes the key again.
    if (!value.isValid())
        return {};
    // A list of texts travels as the property list's array.
    const QVariant plain = value.typeId() == QMetaType::QStringList ? QVariant(value.toList()) : value;
    const QByteArray list = platform::plist::write(QVariantMap{{QStringLiteral("value"), plain}});
    return {{QStringLiteral("plist"), QString::fromLatin1(list.toBase64())}};
}

QVariant valueOf(const QJsonObject &saved)
{
    if (saved.contains(QStringLiteral("plist"))) {
        const std::optional<QVariant> read =
            platform::plist::read(QByteArray::fromBase64(saved.value(QStringLiteral("plist")).toString().toLatin1()));
        const QVariant value = read ? read->toMap().value(QStringLiteral("value")) : QVariant();
        // An array of texts only (the favourites' IDs, folders) comes back as the list of texts it was.
        if (value.typeId() == QMetaType::QVariantList) {
            const QVariantList items = value.toList();
            // An empty array stays a plain list, as it has no items to tell its type, and all_of
            // alone would accept it. An array of "a" and "b" becomes a list of texts; one of "a"
            // and 3 does not.
            if (!items.isEmpty() && std::all_of(items.cbegin(), items.cend(), [](const QVariant &item) { return item.typeId() == QMetaType::QString; }))
                return value.toStringList();
        }
        return value;
    }
    // Journals written before values were kept as property lists.
    if (!saved.contains(QStringLiteral("value")))
        return {};
    const QJsonValue v = saved.value(QStringLiteral("value"));
    if (v.isArray()) {
        QStringList list;
        for (const QJsonValue &e : v.toArray())
            list << e.toString();
        return list;
    }
    return v.toVariant();
}

} // namespace

StageJournal::StageJournal(platform::DesktopDriver &desktop, platform::Preferences &ring, QString file)
    : m_desktop(desktop), m_ring(ring), m_file(std::move(file))
{
}

bool StageJournal::write(Setting setting, const QVariant &value)
{
    if (!m_desktop.has(setting))
        return false;
    const QString name = platform::DesktopDriver::nameOf(setting);
    // Only the first value is kept. When a stage sets dark and a later one light, the journal
    // still holds what the user had before both.
    if (!m_desktopSaved.contains(name)) {
        m_desktopSaved.insert(name, saved(m_desktop.saveWhole(setting)));
        // The journal is on its way to disk before the setting changes, so a run killed between
        // the two steps leaves notes that merely put back a value still in place.
        save();
    }
    return m_desktop.write(setting, value);
}

void StageJournal::setRing(const QString &key, const QVariant &value)
{
    // The same order as in write: save the first value, store the journal, then change the key.
    if (!m_ringSaved.contains(key)) {
        m_ringSaved.insert(key, saved(m_ring.storedObject(key)));
        save();
    }
    m_ring.set(key, value);
}

QByteArray StageJournal::digest(const QByteArray &content)
{
    return QCryptographicHash::hash(content, QCryptographicHash::Sha256).toHex();
}

bool StageJournal::holds(const QString &path, const QByteArray &hexDigest)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    // The file is fed to the hash from the device, not loaded whole. A file that can't be opened
    // or read counts as not holding the content, so restore leaves it alone. The digest must be
    // lower-case hex, as digest gives it.
    QCryptographicHash hash(QCryptographicHash::Sha256);
    if (!hash.addData(&file))
        return false;
    return hash.result().toHex() == hexDigest;
}

void StageJournal::placed(const QString &path, const QByteArray &content)
{
    // Placing the same path again replaces its digest, so restore compares with the latest
    // content.
    m_files.insert(path, QString::fromLatin1(digest(content)));
    save();
}

void StageJournal::opened(quint32 window)
{
    // JSON numbers are doubles, which hold every 32-bit ID exactly, so the cast in restore gives
    // the same ID back.
    m_windows.append(double(window));
    save();
}

bool StageJournal::isEmpty() const
{
    return m_desktopSaved.isEmpty() && m_ringSaved.isEmpty() && m_files.isEmpty() && m_windows.isEmpty();
}

// A failure adds a line and the work goes on, so one stubborn setting or file doesn't keep the
// others from being undone. A placed file that is already gone is no failure, because holds is
// false for it.
QStringList StageJournal::restore()
{
    QStringList failed;
    for (auto it = m_desktopSaved.constBegin(); it != m_desktopSaved.constEnd(); ++it) {
        const std::optional<Setting> setting = settingNamed(it.key());
        if (setting && !m_desktop.restoreWhole(*setting, valueOf(it.value().toObject())))
            failed << QStringLiteral("the desktop's %1 could not be put back").arg(it.key());
    }
    for (auto it = m_ringSaved.constBegin(); it != m_ringSaved.constEnd(); ++it)
        m_ring.set(it.key(), valueOf(it.value().toObject()));
    for (auto it = m_files.constBegin(); it != m_files.constEnd(); ++it) {
        // Only the staged copy goes: a file the user put there since, or changed, stays.
        if (holds(it.key(), it.value().toString().toLatin1()) && !QFile::remove(it.key()))
            failed << QStringLiteral("%1 could not be removed").arg(it.key());
    }
    // The windows staging opened are asked to close, as their close buttons would (an app may ask first).
    const QList<platform::DesktopDriver::Window> open = m_desktop.windows();
    for (const QJsonValue &v : std::as_const(m_windows)) {
        const quint32 id = quint32(v.toDouble());
        // Only IDs still among the open windows are asked to close; those the user closed
        // meanwhile are passed over.
        if (std::any_of(open.cbegin(), open.cend(), [id](const auto &w) { return w.id == id; }))
            m_desktop.close(id);
    }
    for (const QString &line : std::as_const(failed))
        qCWarning(lcDemo) << "restoring the desktop:" << line;
    // With the notes gone, the same object can serve another take: the next write saves first
    // values afresh.
    m_desktopSaved = {};
    m_ringSaved = {};
    m_files = {};
    m_windows = {};
    QFile::remove(m_file);
    return failed;
}

void StageJournal::save() const
{
    // The whole journal is written each time. The four names must match those in load.
    const QJsonObject all{{QStringLiteral("desktop"), m_desktopSaved},
                          {QStringLiteral("ring"), m_ringSaved},
                          {QStringLiteral("files"), m_files},
                          {QStringLiteral("windows"), m_windows}};
    Take::writePrivate(m_file, QJsonDocument(all).toJson(QJsonDocument::Compact));
}

void StageJournal::load()
{
    QFile file(m_file);
    if (!file.open(QIODevice::ReadOnly))
        return;
    // Text that isn't valid JSON gives empty notes, and restore then has nothing to put back.
    const QJsonObject all = QJsonDocument::fromJson(file.readAll()).object();
    m_desktopSaved = all.value(QStringLiteral("desktop")).toObject();
    m_ringSaved = all.value(QStringLiteral("ring")).toObject();
    m_files = all.value(QStringLiteral("files")).toObject();
    m_windows = all.value(QStringLiteral("windows")).toArray();
}

// Call this before a new journal saves to the same file, since its first save would replace the
// notes left there.
QStringList StageJournal::recover(platform::DesktopDriver &desktop, platform::Preferences &ring, const QString &file)
{
    if (!QFile::exists(file))
        return {};
    StageJournal journal(desktop, ring, file);
    journal.load();
    return journal.restore();
}

QString StageJournal::defaultFile()
{
    QString folder = platform::paths::privateState();
    if (folder.isEmpty()) {
        qCWarning(lcDemo) << "no private state folder: the journal of a take lasts only as long as the temporary folder";
        folder = platform::paths::privateTemp();
    }
    return folder + QStringLiteral("/demo-stage.json");
}
