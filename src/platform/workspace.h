#pragma once

#include <QDateTime>
#include <QIcon>
#include <QImage>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <functional>
#include <optional>
#include <vector>

// The desktop as the ring's content sees it: running apps, installed apps (desktop entries), launching,
// activating, hiding, opening files and URLs, icons and the Trash.
//
// On Linux the work is split in two layers so that everything but the X11 calls is tested with fakes:
//   - `ClientWindows` (below) is the thin X11 piece: the top-level client windows that the window manager
//     lists (EWMH), the active window and the two window actions the workspace needs. Its X11
//     implementation lives with the window service (X11ClientWindows); tests use FakeClientWindows.
//   - `LinuxWorkspace` implements `Workspace` on top of a `ClientWindows`: it reads /proc for the start time
//     and the executable of each window's process, matches processes to desktop entries (StartupWMClass,
//     then WM_CLASS, then the executable) and groups them by app (`AppGroups`), launches entries and opens
//     files with the default handler. Tests use FakeWorkspace for the ring's logic and LinuxWorkspace over
//     FakeClientWindows for the grouping and matching.
//
// A running app is an app, not a process: many Linux programs run one process per window (terminals, some
// editors and browsers), and every task bar shows them as one. The processes whose windows match one
// desktop entry (or, when no entry matches, share one WM_CLASS class) are one running app. Its process id is
// that of its most recently active window, so that comparing it with the frontmost app's, or with the owner
// of a window, keeps working; its launch date is its oldest process's.
//
// A desktop entry stands for an application bundle: its bundle identifier is the desktop-file ID without
// ".desktop", its URL is the path of the entry file, its display name is its Name.
namespace platform {

// How an app takes part in the desktop. Only regular apps show on the ring. On Linux an app is regular
// when it has at least one normal window that is not marked skip-taskbar.
enum class ActivationPolicy { Regular, Accessory, Prohibited };

// One running application, as a snapshot taken when the workspace listed it. Apps are told apart by what
// groups their processes *and* their launch date: an app that ended and started again is another one, as a
// reused process identifier is another process.
struct RunningApp {
    // The process of the app's most recently active window.
    qint32 pid = 0;
    // When the app's oldest process started (/proc/<pid>/stat start time); it stays while the app runs.
    // Absent when it could not be read.
    std::optional<QDateTime> launchDate;
    // What groups the app's processes: "entry:<desktop-file ID>", "class:<WM_CLASS class>" for clients no
    // entry matched, "process:<pid>" for a client without a class and for this very process (which never
    // shares an app with another). Empty for an app the workspace did not list (a staged one).
    QString identity;
    // Desktop-file ID without ".desktop" of the matched entry; absent for a process no entry matched.
    std::optional<QString> bundleIdentifier;
    // The matched entry's Name, else the window class; absent when neither is known.
    std::optional<QString> localizedName;
    // Absolute path of the matched desktop entry; absent for a process no entry matched.
    std::optional<QString> bundlePath;
    // Absolute path of the executable of `pid` (/proc/<pid>/exe); absent when it cannot be read.
    std::optional<QString> executablePath;
    ActivationPolicy activationPolicy = ActivationPolicy::Regular;
    bool isHidden = false; // hidden by `Workspace::hide` and not shown since
    bool isActive = false; // owns the active window
    // The entry's icon (theme, absolute path or pixmaps folder), else the one the client publishes for its
    // window, else the generic application icon.
    QIcon icon;

    std::optional<QUrl> bundleURL() const
    {
        return bundlePath ? std::optional<QUrl>(QUrl::fromLocalFile(*bundlePath)) : std::nullopt;
    }
    // Same app: same identity and launch date. Apps without an identity are compared by process.
    bool isSameApp(const RunningApp &other) const
    {
        if (identity.isEmpty() || other.identity.isEmpty())
            return identity == other.identity && pid == other.pid && launchDate == other.launchDate;
        return identity == other.identity && launchDate == other.launchDate;
    }
};

// One installed application: a parsed desktop entry (freedesktop.org desktop-entry format, [Desktop Entry] group).
struct DesktopEntry {
    QString id;   // desktop-file ID without ".desktop" ("org.gnome.Nautilus", "kde-okular")
    QString path; // absolute path of the entry file
    QString name; // Name, localised for the current locale when the entry has a translation
    QString exec; // Exec, unexpanded
    QString tryExec;
    QString iconName; // Icon: a theme name or an absolute path
    QString startupWMClass;
    QStringList mimeTypes;
    bool noDisplay = false;
    bool hidden = false;
    bool terminal = false;
};

// The running apps, installed apps and the acts of opening. Every method but appProcesses runs on the main
// thread, and none waits without a time limit.
class Workspace : public QObject {
    Q_OBJECT
public:
    ~Workspace() override = default;

    // This process's identifier (the ring never shows itself).
    virtual qint32 ownPid() const = 0;
    // The running apps with at least one client window, in the order the window manager first listed their
    // windows. Empty without a window manager.
    virtual std::vector<RunningApp> runningApplications() const = 0;
    // The app that owns the active window, if any.
    virtual std::optional<RunningApp> frontmostApplication() const = 0;
    // Whether the app has ended: none of its processes runs any more (an identifier that now belongs to
    // another process does not count).
    virtual bool isTerminated(const RunningApp &app) const = 0;
    // The processes of the running app that process `pid` belongs to, as the workspace last listed them: the
    // app's process id first, then the others. Just `pid` for a process it has not grouped. Safe on any
    // thread: window lists are read off the main thread.
    virtual QList<qint32> appProcesses(qint32 pid) const = 0;
    // Whether the app is hidden now (read afresh; the snapshot's flag may be stale).
    virtual bool isHidden(const RunningApp &app) const = 0;

    // Installed apps that menus show: every entry of the XDG application folders, first of an ID wins,
    // NoDisplay and Hidden entries left out. Cached; refreshed when the folders change.
    virtual std::vector<DesktopEntry> installedApplications() const = 0;
    // The entry parsed from the file at `path` (any .desktop file, shown or not); none when it cannot be read.
    virtual std::optional<DesktopEntry> entryAt(const QString &path) const = 0;
    // The path of the installed entry whose ID is `bundleIdentifier`; none when no such entry is installed.
    virtual std::optional<QString> pathForApplication(const QString &bundleIdentifier) const = 0;
    // The desktop-file ID of the default file manager (default handler of inode/directory); none when unset.
    virtual std::optional<QString> fileManagerIdentifier() const = 0;

    // The name a file manager shows for the path: an entry's Name for a readable desktop entry, else the
    // file name (the last path component, the path itself for "/"). Never fails.
    virtual QString displayName(const QString &path) const = 0;
    // The icon of the file at the path: an entry's theme icon, a folder icon, the MIME type's icon, or a
    // generic file icon when nothing exists there. Never null.
    virtual QIcon iconForFile(const QString &path) const = 0;

    // Starts the app of the desktop entry at `path`, detached, with Exec expanded to an argument vector
    // (never a shell). When a process of that entry already runs it is activated instead (no second
    // instance). `completion` is then called exactly once from the event loop, with the app when it was
    // running, with none when a new process was started. Returns false, without calling `completion`, when
    // the entry cannot be read or its program cannot be started.
    [[nodiscard]] virtual bool openApplication(const QString &path,
                                 std::function<void(std::optional<RunningApp>)> completion = {}) = 0;
    // Opens a file, folder or web URL with the user's default handler. Returns false when no handler could be
    // started (the handler's own failures are not seen).
    [[nodiscard]] virtual bool open(const QUrl &url) = 0;
    // Brings the app's most recently used window to the front (unminimizing it). Returns false when the
    // process has no window left.
    [[nodiscard]] virtual bool activate(const RunningApp &app) = 0;
    // Brings the app forward. The processes of one entry are one app, so this is `activate`.
    [[nodiscard]] virtual bool bringForward(const RunningApp &app) = 0;
    // Minimizes every window of the app (of all its processes) and remembers it as hidden. Returns false when
    // it has no window.
    [[nodiscard]] virtual bool hide(const RunningApp &app) = 0;
    // Shows the windows that `hide` minimized and forgets the hidden mark. Returns false when it has none.
    [[nodiscard]] virtual bool unhide(const RunningApp &app) = 0;
    // Asks the app to quit the way a user would: each of its windows, of every process, is asked to close, so
    // the app may ask to save first. Returns false when it has no window to ask.
    [[nodiscard]] virtual bool quit(const RunningApp &app) = 0;
    // Ends the app's processes at once (SIGKILL). Only those very processes, never one that took over an
    // identifier, never this process: false, and nothing sent, when none of them is left to end.
    [[nodiscard]] virtual bool forceQuit(const RunningApp &app) = 0;

    // The user's Trash folder ($XDG_DATA_HOME/Trash/files); it need not exist.
    virtual QString trashPath() const = 0;
    // The system beep.
    virtual void beep() = 0;

signals:
    // The frontmost app changed to `app` (another app's window became active).
    void applicationActivated(const platform::RunningApp &app);
    // `app` stopped being the frontmost app (another app, or no app, took the active window). Sent before
    // the activation of the app that follows.
    void applicationDeactivated(const platform::RunningApp &app);
};

// One top-level client window as the window manager lists it.
struct ClientWindow {
    quint32 id = 0;             // X window id
    std::optional<qint32> pid;  // _NET_WM_PID; absent when the client did not set it
    QString instanceName;       // WM_CLASS, first string
    QString className;          // WM_CLASS, second string
    bool normal = true;         // window type normal (or unset) and not _NET_WM_STATE_SKIP_TASKBAR
    bool minimized = false;     // iconic or _NET_WM_STATE_HIDDEN
};

// The X11 piece under LinuxWorkspace (implemented by the window service; faked in tests).
//
// Why this and WindowServer (windowserver.h) both list windows: they answer different owners. WindowServer
// serves the window chips and acts on one window (titles, frames, desktops, opacity; move, close), frontmost
// first, and has no notion of apps. ClientWindows serves the grouping of windows into running apps: it
// carries WM_CLASS to match desktop entries, the client list's mapping order (which decides the order of
// the running apps), and a signal when the active window changes (which makes the frontmost app an
// observed value, hence a QObject). Both X11 implementations read through one window reader
// (x11windowreader.h), so a window's facts are read one way; keeping the interfaces apart keeps each fake
// small and keeps the signal out of the chip code.
class ClientWindows : public QObject {
    Q_OBJECT
public:
    ~ClientWindows() override = default;

    // _NET_CLIENT_LIST order (oldest mapped first). Empty when no EWMH window manager runs.
    virtual std::vector<ClientWindow> windows() const = 0;
    // _NET_CLIENT_LIST_STACKING: window ids from bottom to top. Empty when no EWMH window manager runs.
    virtual std::vector<quint32> stackingOrder() const = 0;
    // _NET_ACTIVE_WINDOW; none when no window is active.
    virtual std::optional<quint32> activeWindow() const = 0;
    // Asks the window manager to activate the window (_NET_ACTIVE_WINDOW, source indication 2, the latest
    // user timestamp); this also maps an iconified window. False when the window no longer exists.
    [[nodiscard]] virtual bool activate(quint32 window) = 0;
    // Asks the window manager to iconify the window (ICCCM WM_CHANGE_STATE). False when it no longer exists.
    [[nodiscard]] virtual bool iconify(quint32 window) = 0;
    // Asks the window's client to close it (_NET_CLOSE_WINDOW), as its close button does. False when the
    // window no longer exists or cannot be closed.
    [[nodiscard]] virtual bool close(quint32 window) = 0;
    // The pictures the client publishes for the window (_NET_WM_ICON), one per size it holds. Empty when it
    // publishes none, or when the property is malformed or claims more than a sane icon.
    virtual QList<QImage> icons(quint32 window) const = 0;

signals:
    // _NET_ACTIVE_WINDOW changed on the root window.
    void activeWindowChanged();
};

// The system beep of the installed workspace; nothing where none is installed (modes without a desktop).
void beep();

} // namespace platform
