#pragma once

#include "platform/desktopentries.h"
#include "platform/workspace.h"

#include <QHash>
#include <QSet>

#include <functional>
#include <memory>

namespace platform {

// The workspace on Linux: running apps are the processes behind the window manager's client windows
// (grouped by _NET_WM_PID, started at their /proc start time, matched to a desktop entry), installed apps
// are the desktop entries of the XDG application folders, launching expands Exec into an argument vector
// and starts it detached, and files and URLs open with the default handler (xdg-open). Everything X11 goes
// through `ClientWindows`, so this class is tested over a fake.
class LinuxWorkspace final : public Workspace {
    Q_OBJECT
public:
    // How a program is started detached: program, arguments, working folder; false when it cannot start.
    using Starter = std::function<bool(const QString &program, const QStringList &arguments, const QString &folder)>;

    // `applicationFolders` overrides the XDG application folders; `starter` the way programs are started
    // (tests record instead of starting). Empty means the real ones.
    explicit LinuxWorkspace(ClientWindows &windows, QStringList applicationFolders = {}, Starter starter = {});
    ~LinuxWorkspace() override;

    DesktopEntryIndex &index() { return *m_index; }

    qint32 ownPid() const override;
    std::vector<RunningApp> runningApplications() const override;
    std::optional<RunningApp> frontmostApplication() const override;
    bool isTerminated(const RunningApp &app) const override;
    bool isHidden(const RunningApp &app) const override;
    std::vector<DesktopEntry> installedApplications() const override;
    std::optional<DesktopEntry> entryAt(const QString &path) const override;
    std::optional<QString> pathForApplication(const QString &bundleIdentifier) const override;
    std::optional<QString> fileManagerIdentifier() const override;
    QString displayName(const QString &path) const override;
    QIcon iconForFile(const QString &path) const override;
    [[nodiscard]] bool openApplication(const QString &path, std::function<void(std::optional<RunningApp>)> completion) override;
    [[nodiscard]] bool open(const QUrl &url) override;
    [[nodiscard]] bool activate(const RunningApp &app) override;
    [[nodiscard]] bool bringForward(const RunningApp &app) override;
    [[nodiscard]] bool hide(const RunningApp &app) override;
    [[nodiscard]] bool unhide(const RunningApp &app) override;
    [[nodiscard]] bool quit(const RunningApp &app) override;
    [[nodiscard]] bool forceQuit(const RunningApp &app) override;
    QString trashPath() const override;
    void beep() override;

private:
    // What is known of one process for good: its program and its entry. Kept by identifier and start time.
    struct Process {
        std::optional<QString> executable;
        std::optional<DesktopEntry> entry;
        int scan = -1; // the index scan the entry was matched in
    };
    // The processes behind the current client windows, with their windows in client-list order.
    struct Group {
        qint32 pid = 0;
        std::vector<ClientWindow> windows;
    };
    std::vector<Group> groups() const;
    RunningApp describe(const Group &group, std::optional<quint32> active) const;
    // The start time of a process, read once per turn of the event loop: one opening of the ring asks for
    // the same processes several times.
    std::optional<QDateTime> startTime(qint32 pid) const;
    void noteStart(qint32 pid, const std::optional<QDateTime> &started) const;
    QIcon entryIcon(const DesktopEntry &entry) const;
    // The app's windows from the top of the stack down.
    std::vector<quint32> windowsTopFirst(qint32 pid) const;
    void activeWindowChanged();
    static QString hiddenKey(const RunningApp &app);

    ClientWindows &m_windows;
    std::unique_ptr<DesktopEntryIndex> m_index;
    Starter m_start;
    QSet<QString> m_hidden;
    std::optional<RunningApp> m_lastFrontmost;
    mutable QHash<QString, QIcon> m_entryIcons;
    mutable QHash<QString, Process> m_processes;
    mutable QHash<qint32, std::optional<QDateTime>> m_starts;
    // Start times by window id (with the window's process), for windows seen before.
    mutable QHash<quint32, std::pair<qint32, std::optional<QDateTime>>> m_windowStarts;
};

} // namespace platform
