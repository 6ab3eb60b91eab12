#pragma once

#include "platform/desktopdriver.h"

#include <QByteArray>
#include <QHash>
#include <QJsonArray>
#include <QJsonObject>
#include <QString>
#include <QVariant>

namespace platform {
class Preferences;
}

// What staging changed on the user's desktop, so that it can be put back: the first value of every desktop
// setting and ring setting it changes (saved before the change), and every file it placed (with a digest
// of its content, so that only the staged copy is ever removed). The journal is kept in a private file
// while it holds anything, so a run that was killed is undone by the next one. Desktop settings are saved
// whole (the dock's tiles with every field), and every value with its type.
class StageJournal final {
public:
    // `file`: where the journal is kept; `ring`: the ring's own settings.
    StageJournal(platform::DesktopDriver &desktop, platform::Preferences &ring, QString file);

    // Saves the setting's value unless it was saved already, then writes `value`. False when the write
    // failed (or the desktop does not keep the setting).
    bool write(platform::DesktopDriver::Setting setting, const QVariant &value);
    // The same for a key of the ring's settings; an invalid value removes the key.
    void setRing(const QString &key, const QVariant &value);
    // Notes a window that staging opened; it is closed again on restore.
    void opened(quint32 window);
    // Notes a file that staging placed with this content.
    void placed(const QString &path, const QByteArray &content);
    // Whether the file at `path` holds exactly what staging placed there (or `content` when given).
    static bool holds(const QString &path, const QByteArray &digest);
    static QByteArray digest(const QByteArray &content);

    // Puts every saved value back and removes the placed files that still hold what was placed; then the
    // journal is empty and its file removed. Returns what could not be put back, one line each.
    QStringList restore();
    bool isEmpty() const;
    // Restores a journal that a previous run left in `file` (it was ended before it could restore).
    static QStringList recover(platform::DesktopDriver &desktop, platform::Preferences &ring, const QString &file);
    // Where a take keeps its journal: one fixed file of this user's private state folder, so that the next
    // start finds what a killed take left, whatever process it was and whether or not the session has a
    // runtime folder.
    static QString defaultFile();

private:
    void save() const;
    void load();

    platform::DesktopDriver &m_desktop;
    platform::Preferences &m_ring;
    QString m_file;
    QJsonObject m_desktopSaved; // setting name → {"value": …} ({} when unset)
    QJsonObject m_ringSaved;    // key → {"value": …} ({} when unset)
    QJsonObject m_files;        // path → digest (hex)
    QJsonArray m_windows;       // windows staging opened
};
