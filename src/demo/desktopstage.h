#pragma once

#include "demo/cast.h"
#include "demo/stagejournal.h"

#include <QHash>
#include <QString>

#include <initializer_list>
#include <optional>

namespace platform {
class DesktopDriver;
class Preferences;
}

namespace demo {

class TakeLog;

// The desktop a take is staged on: the cast of apps found on it, the staging folder's files, and the steps
// the stages share (the ring's settings, the appearance and desktop picture, the dock, files placed and
// removed, apps quit and windows closed). Every change goes through the stage journal, so restore() puts it
// back; what cannot be staged is noted in the take.
class DesktopStage final {
public:
    // `folder` holds what the stages read; `journalFile` keeps the journal across a kill.
    DesktopStage(platform::DesktopDriver &desktop, platform::Preferences &settings, QString folder,
                 QString journalFile, TakeLog &log);

    // The installed app that plays `role`, looked up once.
    const std::optional<Cast::Member> &castMember(Cast::Role role);
    // The name of the browser on the ring.
    QString browserName();
    // A file of the staging folder.
    QString path(const QString &relative) const;

    // The ring's settings back to their defaults for a take (the main stage's thumbnails and middle click on).
    void resetRingSettings(bool mainStage);
    void setAppearance(bool dark, const QString &picture);
    void stageDock();
    void quitApps(std::initializer_list<Cast::Role> roles);
    void closeWindowsOf(Cast::Role role);
    // Copies a staged file to `target`; a file of the user's own there stays (and is noted). False when the
    // file was not placed.
    bool placeFile(const QString &source, const QString &target);
    // Removes `target` when it is a copy of the staged file of its name.
    void removeStagedFile(const QString &target);
    // Hides every app in view but this process (`ownPid`), the browser and the file manager, and closes the
    // file manager's windows.
    void clearDesktop(qint32 ownPid);
    // Brings the app that plays `role` to the front.
    void bringForward(Cast::Role role);

    StageJournal &journal() { return m_journal; }

private:
    platform::DesktopDriver &m_desktop;
    QString m_folder;
    TakeLog &m_log;
    StageJournal m_journal;
    QHash<int, std::optional<Cast::Member>> m_cast;
};

} // namespace demo
