#pragma once

#include "platform/appgroups.h"
#include "platform/desktopentries.h"
#include "platform/workspace.h"

#include <QHash>
#include <QSet>

#include <functional>
#include <memory>

namespace platform {

// The workspace on Linux: running apps are the apps behind the window manager's client windows (their
// processes grouped by desktop entry, else by window class: AppGroups), installed apps are the desktop entries
// of the XDG application folders, launching expands Exec into an argument vector and starts it detached, and
// files and URLs open with the default handler (xdg-open). Everything X11 goes through `ClientWindows`, so
// this class is tested over a fake.
class LinuxWorkspace final : public Workspace {
    Q_OBJECT
public:
    // How a program is started detached: program, arguments, working folder; false when it cannot start.
    using Starter = std::function<bool(const QString &program, const QStringList &arguments, const QString &folder)>;

    // `applicationFolders` overrides the XDG application folders; `starter` the way programs are started
    // (tests record instead of starting); `pixmapFolders` the folders of icons that no theme holds. Empty
    // means the real ones.
    explicit LinuxWorkspace(ClientWindows &windows, QStringList applicationFolders = {}, Starter starter = {},
                            QStringList pixmapFolders = {});
    ~LinuxWorkspace() override;

    DesktopEntryIndex &index() { return *m_index; }

    qint32 ownPid() const override;
    std::vector<RunningApp> runningApplications() const override;
    std::optional<RunningApp> frontmostApplication() const override;
    bool isTerminated(const RunningApp &app) const override;
    bool isHidden(const RunningApp &app) const override;
    QList<qint32> appProcesses(qint32 pid) const override;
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
    RunningApp describe(const AppGroups::App &group, std::optional<quint32> active) const;
    QIcon entryIcon(const DesktopEntry &entry) const;
    // The icon an app without an entry icon shows: its windows' published pictures, else the theme's icon of
    // its instance name, else the generic application icon.
    QIcon clientIcon(const AppGroups::App &group) const;
    // The app's windows now, most recently active first (`byRecency`) or from the top of the stack down.
    std::vector<quint32> windowsOf(const RunningApp &app, bool byRecency) const;
    void activeWindowChanged();
    static QString hiddenKey(const RunningApp &app);

    ClientWindows &m_windows;
    std::unique_ptr<DesktopEntryIndex> m_index;
    Starter m_start;
    QStringList m_pixmapFolders;
    // Grouping lists the windows anew on every call; it keeps what it learns across calls.
    std::unique_ptr<AppGroups> m_groups;
    QSet<QString> m_hidden;
    std::optional<RunningApp> m_lastFrontmost;
    mutable QHash<QString, QIcon> m_entryIcons;
    mutable QHash<quint32, QIcon> m_windowIcons;
};

} // namespace platform
