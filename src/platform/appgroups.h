#pragma once

#include "platform/desktopentries.h"
#include "platform/workspace.h"

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QMutex>
#include <QObject>

#include <optional>
#include <vector>

namespace platform {

// The client windows grouped into running apps, the way task bars group them: the processes whose windows
// match one desktop entry are one app, and so are the processes of one WM_CLASS class that no entry matches.
// A window without _NET_WM_PID belongs to no app (it cannot be tied to a process to start, hide or end).
//
// It remembers what a snapshot cannot say:
//   - each app's run: the processes seen in it (by identifier and start time) and its launch date, the start
//     of its oldest process. The run goes on while one of those processes lives, whichever it is; when all are
//     gone the app has terminated, and processes of the same app that come later begin a new run.
//   - the order in which windows became active, so that an app's process id is that of its most recently
//     active window (the topmost of its windows before any was seen active).
// Main thread only, but for processesOf.
class AppGroups final {
public:
    // One running app as listed now.
    struct App {
        QString identity;
        qint32 pid = 0; // the process of the most recently active window
        QDateTime launchDate;
        std::vector<ClientWindow> windows; // of every process, in client-list order
        QList<qint32> pids;                // `pid` first, then the others in the order their windows were listed
        std::optional<DesktopEntry> entry;
        std::optional<QString> executable; // of `pid`
    };

    AppGroups(ClientWindows &windows, DesktopEntryIndex &index, qint32 ownPid);

    // The running apps in the order the window manager first listed their windows. Also what processesOf
    // answers from, until the next listing.
    std::vector<App> list();
    // The app that the snapshot `app` stands for, if it still runs under the same run; for an app without an
    // identity, the app its process belongs to now.
    std::optional<App> find(const RunningApp &app);
    // Whether none of the processes of the snapshot's run lives any more.
    bool isTerminated(const RunningApp &app) const;
    // The processes of the snapshot's run that still live, with their start times.
    std::vector<std::pair<qint32, QDateTime>> liveProcesses(const RunningApp &app) const;
    // See Workspace::appProcesses. Any thread.
    QList<qint32> processesOf(qint32 pid) const;
    // The window became active (or the active one is asked about again).
    void noteActive(quint32 window);
    // The app's windows: most recently active first, then the others from the top of the stack down
    // (`byRecency` true); or all from the top of the stack down (false).
    std::vector<quint32> windowsOf(const App &app, bool byRecency) const;

    // When a process started, read from /proc once per turn of the event loop: one opening of the ring asks
    // for the same processes several times.
    std::optional<QDateTime> startTime(qint32 pid) const;

private:
    struct Member {
        qint32 pid = 0;
        QDateTime started;
    };
    struct Run {
        QDateTime launchDate;
        std::vector<Member> members;
    };
    // What is known of one process for good: its program and its entry, matched again only when the
    // installed entries changed.
    struct Process {
        std::optional<QString> executable;
        std::optional<DesktopEntry> entry;
        int scan = -1;
    };

    std::optional<QDateTime> startOf(qint32 pid, const std::vector<const ClientWindow *> &windows);
    const Process &process(qint32 pid, const QDateTime &started, const ClientWindow &first);
    QString identityOf(qint32 pid, const QDateTime &started, const Process &info, const ClientWindow &first) const;
    void continueRun(const QString &identity, const std::vector<Member> &now);
    void forgetEndedRuns(const QSet<QString> &listed);
    bool lives(const Member &member) const;
    void noteStart(qint32 pid, const std::optional<QDateTime> &started) const;
    const Run *runOf(const RunningApp &app) const;

    ClientWindows &m_windows;
    DesktopEntryIndex &m_index;
    QObject m_context; // ends the pending clearing of m_starts with this object
    qint32 m_own = 0;
    QHash<QString, Run> m_runs;
    QHash<QString, Process> m_processes;
    QHash<quint32, quint64> m_activeOrder; // window → how recently it became active (larger is later)
    quint64 m_activations = 0;
    mutable QHash<qint32, std::optional<QDateTime>> m_starts;
    // Start times by window id (with the window's process), for windows seen before: a window lives only as
    // long as its client, so while it is listed its process is the same one.
    QHash<quint32, std::pair<qint32, QDateTime>> m_windowStarts;

    mutable QMutex m_publishedLock;
    QHash<qint32, QList<qint32>> m_published;
};

} // namespace platform
