/*
 * Turns the window manager's client windows into running apps, carries out requests on those apps,
 * and launches desktop entries. A query regroups the current windows through m_groups and hands a
 * group to describe(), which adds name, icon, policy and hidden state; a request goes the other
 * way, from a RunningApp to its group to its window IDs. hide() puts a key into m_hidden, unhide()
 * and activeWindowChanged() take it out, and describe() and isHidden() look it up. Focus changes
 * arrive as a signal, and m_lastFrontmost decides which of them become activation or deactivation
 * signals.
 */
#include "platform/linuxworkspace.h"

#include "platform/filemoves.h"
#include "platform/iconlookup.h"
#include "platform/logging.h"
#include "platform/paths.h"
#include "platform/procinfo.h"

#include <QApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QMimeDatabase>
#include <QProcess>
#include <QStandardPaths>
#include <QTimer>

#include <utility>

namespace platform {

namespace {

bool startDetached(const QString &program, const QStringList &arguments, const QString &folder)
{
    // An argument vector, never a shell; a bare name is looked up on PATH as a launcher would.
    const QString resolved = program.contains(QLatin1Char('/')) ? program : QStandardPaths::findExecutable(program);
    // A program given with a slash skips the PATH lookup, so this check is what catches a missing
    // file there.
    if (resolved.isEmpty() || !QFileInfo(resolved).isExecutable())
        return false;
    // True means that the process was started; how it ends later is not seen here.
    return QProcess::startDetached(resolved, arguments, folder);
}

} // namespace

// m_groups is built from *m_index, and members initialise in declaration order, so m_index has to
// stay declared before m_groups. `windows` is kept by reference and must outlive this object.
LinuxWorkspace::LinuxWorkspace(ClientWindows &windows, QStringList applicationFolders, Starter starter,
                               QStringList pixmapFolders)
    : m_windows(windows), m_index(std::make_unique<DesktopEntryIndex>(std::move(applicationFolders))),
      m_start(starter ? std::move(starter) : Starter(startDetached)),
      m_pixmapFolders(pixmapFolders.isEmpty() ? iconlookup::pixmapFolders() : std::move(pixmapFolders)),
      m_groups(std::make_unique<AppGroups>(windows, *m_index, qint32(QCoreApplication::applicationPid())))
{
    iconlookup::useInstalledThemes();
    connect(&m_windows, &ClientWindows::activeWindowChanged, this, &LinuxWorkspace::activeWindowChanged);
}

LinuxWorkspace::~LinuxWorkspace() = default;

qint32 LinuxWorkspace::ownPid() const
{
    return qint32(QCoreApplication::applicationPid());
}

// The group must hold at least one window, because front() on an empty list is undefined. Without
// an active window, isActive is false.
RunningApp LinuxWorkspace::describe(const AppGroups::App &group, std::optional<quint32> active) const
{
    RunningApp app;
    app.pid = group.pid;
    app.launchDate = group.launchDate;
    app.identity = group.identity;
    app.executablePath = group.executable;
    const ClientWindow &first = group.windows.front();
    if (group.entry) {
        app.bundleIdentifier = group.entry->id;
        app.bundlePath = group.entry->path;
        app.localizedName = group.entry->name;
        app.icon = entryIcon(*group.entry);
    } else if (!first.className.isEmpty()) {
        app.localizedName = first.className;
    }
    // Reached both without an entry and with an entry whose icon cannot be drawn.
    if (app.icon.isNull())
        app.icon = clientIcon(group);
    // One normal window is enough: a main window plus a dialog makes the app Regular, while an app
    // with no normal window is an Accessory.
    const bool regular = std::any_of(group.windows.cbegin(), group.windows.cend(),
                                     [](const ClientWindow &window) { return window.normal; });
    app.activationPolicy = regular ? ActivationPolicy::Regular : ActivationPolicy::Accessory;
    app.isActive = active && std::any_of(group.windows.cbegin(), group.windows.cend(),
                                         [&](const ClientWindow &window) { return window.id == *active; });
    // hiddenKey() reads identity, pid and launchDate, so those fields must be filled in before
    // this line.
    app.isHidden = m_hidden.contains(hiddenKey(app));
    return app;
}

std::vector<RunningApp> LinuxWorkspace::runningApplications() const
{
    const std::vector<AppGroups::App> groups = m_groups->list();
    const std::optional<quint32> active = m_windows.activeWindow();
    std::vector<RunningApp> apps;
    apps.reserve(groups.size());
    for (const AppGroups::App &group : groups)
        apps.push_back(describe(group, active));
    return apps;
}

std::optional<RunningApp> LinuxWorkspace::frontmostApplication() const
{
    const std::optional<quint32> active = m_windows.activeWindow();
    if (!active)
        return std::nullopt;
    for (const AppGroups::App &group : m_groups->list())
        for (const ClientWindow &window : group.windows)
            if (window.id == *active)
                return describe(group, active);
    // An active window that belongs to no listed group also counts as no front app.
    return std::nullopt;
}

bool LinuxWorkspace::isTerminated(const RunningApp &app) const
{
    return m_groups->isTerminated(app);
}

QList<qint32> LinuxWorkspace::appProcesses(qint32 pid) const
{
    return m_groups->processesOf(pid);
}

// The identity, or the pid when there is none, joined to the launch time: "editor" launched at
// 1000 ms gives "editor@1000", and pid 42 without a date gives "42@0". A later launch has another
// time, so it does not inherit the hidden state.
QString LinuxWorkspace::hiddenKey(const RunningApp &app)
{
    const QString who = app.identity.isEmpty() ? QString::number(app.pid) : app.identity;
    return who + QLatin1Char('@') + QString::number(app.launchDate ? app.launchDate->toMSecsSinceEpoch() : 0);
}

bool LinuxWorkspace::isHidden(const RunningApp &app) const
{
    return m_hidden.contains(hiddenKey(app));
}

std::vector<DesktopEntry> LinuxWorkspace::installedApplications() const
{
    return m_index->shown();
}

std::optional<DesktopEntry> LinuxWorkspace::entryAt(const QString &path) const
{
    return m_index->at(path);
}

std::optional<QString> LinuxWorkspace::pathForApplication(const QString &bundleIdentifier) const
{
    if (std::optional<DesktopEntry> entry = m_index->byId(bundleIdentifier))
        return entry->path;
    return std::nullopt;
}

std::optional<QString> LinuxWorkspace::fileManagerIdentifier() const
{
    return m_index->defaultHandler(QStringLiteral("inode/directory"));
}

QString LinuxWorkspace::displayName(const QString &path) const
{
    if (path.endsWith(QLatin1String(".desktop")))
        if (std::optional<DesktopEntry> entry = m_index->at(path); entry && !entry->name.isEmpty())
            return entry->name;
    // cleanPath drops a trailing slash, so "/home/docs/" gives "docs". The root has no file name,
    // and then the path itself is returned.
    const QString name = QFileInfo(QDir::cleanPath(path)).fileName();
    return name.isEmpty() ? path : name;
}

QIcon LinuxWorkspace::entryIcon(const DesktopEntry &entry) const
{
    // The icon name is part of the key, so an entry whose icon changes is looked up again.
    const QString key = entry.path + QLatin1Char('\n') + entry.iconName;
    auto found = m_entryIcons.constFind(key);
    if (found != m_entryIcons.cend())
        return *found;
    // Null when the entry names no icon that can be drawn: the caller then asks the app's windows.
    const QIcon icon = iconlookup::named(entry.iconName, m_pixmapFolders);
    if (icon.isNull() && !entry.iconName.isEmpty())
        qCInfo(lcPlatform) << "icon" << entry.iconName << "of" << entry.path << "found nowhere";
    // Null icons are stored as well, which keeps a missing icon from being searched for and logged
    // on each call.
    m_entryIcons.insert(key, icon);
    return icon;
}

QIcon LinuxWorkspace::clientIcon(const AppGroups::App &group) const
{
    // Closed windows are not removed one by one, so this bounds the table. It has to happen before
    // the loop, whose iterators a clear would invalidate.
    if (m_windowIcons.size() > 1024)
        m_windowIcons.clear();
    // The most recently active window's picture first: a process may publish another per window.
    std::vector<ClientWindow> windows = group.windows;
    // Moves the windows of the group's own process to the front and keeps the order otherwise:
    // pids 7, 9, 7 with group pid 9 become 9, 7, 7.
    std::stable_partition(windows.begin(), windows.end(), [&](const ClientWindow &w) { return w.pid == group.pid; });
    for (const ClientWindow &window : windows) {
        // A null result is cached too, so a window without a usable picture is not asked again
        // while its entry stays.
        auto found = m_windowIcons.constFind(window.id);
        if (found == m_windowIcons.cend())
            found = m_windowIcons.insert(window.id, iconlookup::fromPictures(m_windows.icons(window.id)));
        if (!found->isNull())
            return *found;
    }
    const ClientWindow &first = group.windows.front();
    if (QIcon icon = iconlookup::theme({first.instanceName.toLower()}); !icon.isNull())
        return icon;
    return iconlookup::genericApplication();
}

QIcon LinuxWorkspace::iconForFile(const QString &path) const
{
    const QFileInfo info(path);
    // A .desktop path that the index does not know falls through and is treated like a plain file.
    if (path.endsWith(QLatin1String(".desktop")))
        if (std::optional<DesktopEntry> entry = m_index->at(path)) {
            const QIcon icon = entryIcon(*entry);
            return icon.isNull() ? iconlookup::genericApplication() : icon;
        }
    if (info.isDir()) {
        const QIcon icon = iconlookup::theme({QStringLiteral("folder")});
        return icon.isNull() ? iconlookup::genericFile(true) : icon;
    }
    if (!info.exists())
        return iconlookup::genericFile(false);
    static const QMimeDatabase mimeDatabase;
    const QMimeType type = mimeDatabase.mimeTypeForFile(info);
    // Candidates run from specific to general: a PNG gives "image-png", "image-x-generic", then
    // "text-x-generic".
    const QIcon icon = iconlookup::theme({type.iconName(), type.genericIconName(), QStringLiteral("text-x-generic")});
    return icon.isNull() ? iconlookup::genericFile(false) : icon;
}

// On true, the completion runs later from the event loop, not before this returns; on false it is
// not called. It receives the app if that was already running, and nullopt after a fresh start. It
// is dropped if the workspace is destroyed first.
bool LinuxWorkspace::openApplication(const QString &path, std::function<void(std::optional<RunningApp>)> completion)
{
    const auto complete = [this, completion](std::optional<RunningApp> app) {
        if (completion)
            QTimer::singleShot(0, this, [completion, app] { completion(app); });
    };
    const QString wanted = QDir::cleanPath(path);
    for (const RunningApp &app : runningApplications()) {
        if (app.bundlePath && QDir::cleanPath(*app.bundlePath) == wanted) {
            // Never a second instance, even when the running one has no window to bring forward.
            if (!activate(app))
                qCWarning(lcPlatform) << "running app has no window to bring forward:" << path;
            complete(app);
            return true;
        }
    }
    const std::optional<DesktopEntry> entry = m_index->at(path);
    if (!entry || entry->hidden) {
        qCWarning(lcPlatform) << "no launchable desktop entry at" << path;
        return false;
    }
    std::optional<QStringList> arguments = desktopentry::expandExec(*entry);
    if (!arguments) {
        qCWarning(lcPlatform) << "desktop entry's Exec does not expand to a command:" << path;
        return false;
    }
    // A terminal program runs inside the system's terminal emulator (Debian's alternative for it).
    if (entry->terminal)
        *arguments = QStringList{QStringLiteral("x-terminal-emulator"), QStringLiteral("-e")} + *arguments;
    // The first element is the program and the rest its arguments, so the list must not be empty.
    // For a terminal entry {"top"} has become {"x-terminal-emulator", "-e", "top"}, and the
    // emulator is what starts.
    if (!m_start(arguments->first(), arguments->mid(1), paths::home())) {
        qCWarning(lcPlatform) << "could not start" << arguments->first() << "for" << path;
        return false;
    }
    // The starter reports only success, so there is no RunningApp to hand over yet.
    complete(std::nullopt);
    return true;
}

bool LinuxWorkspace::open(const QUrl &url)
{
    if (!url.isValid() || url.isEmpty())
        return false;
    // The Trash opens before anything was ever trashed: a file manager refuses a folder that is not there.
    const bool trash = url.isLocalFile() && QDir::cleanPath(url.toLocalFile()) == QDir::cleanPath(trashPath());
    if (trash && !filemoves::makeTrash())
        return false;
    // xdg-open with the URL as one argument; Qt's own opener when xdg-open is missing.
    if (m_start(QStringLiteral("xdg-open"), {url.toString(QUrl::FullyEncoded)}, paths::home()))
        return true;
    // Reached only when xdg-open could not be started; a failure inside a started xdg-open is not
    // noticed.
    if (QDesktopServices::openUrl(url))
        return true;
    qCWarning(lcPlatform) << "no handler could be started for" << url;
    return false;
}

// Looks the app up among the current groups, so an older RunningApp still leads to today's
// windows. An app that is not found gives an empty list, and the callers then return false.
std::vector<quint32> LinuxWorkspace::windowsOf(const RunningApp &app, bool byRecency) const
{
    const std::optional<AppGroups::App> group = m_groups->find(app);
    return group ? m_groups->windowsOf(*group, byRecency) : std::vector<quint32>{};
}

bool LinuxWorkspace::activate(const RunningApp &app)
{
    // Stops at the first window that accepts; the others are tried only after a refusal.
    for (quint32 window : windowsOf(app, true))
        if (m_windows.activate(window))
            return true;
    return false;
}

bool LinuxWorkspace::bringForward(const RunningApp &app)
{
    return activate(app);
}

bool LinuxWorkspace::hide(const RunningApp &app)
{
    bool any = false;
    for (quint32 window : windowsOf(app, false))
        any = m_windows.iconify(window) || any;
    if (any)
        m_hidden.insert(hiddenKey(app));
    return any;
}

bool LinuxWorkspace::unhide(const RunningApp &app)
{
    // The key goes even if no window can be activated afterwards.
    m_hidden.remove(hiddenKey(app));
    // Activating a window maps it again; the most recent window last, so it ends in front.
    const std::vector<quint32> windows = windowsOf(app, true);
    bool any = false;
    // With windows 5, 3, 8 by recency, this activates 8, then 3, then 5.
    for (auto it = windows.crbegin(); it != windows.crend(); ++it)
        any = m_windows.activate(*it) || any;
    return any;
}

// True means that at least one window took the close call, not that the app has ended;
// isTerminated() answers that.
bool LinuxWorkspace::quit(const RunningApp &app)
{
    bool any = false;
    for (quint32 window : windowsOf(app, false))
        any = m_windows.close(window) || any;
    return any;
}

bool LinuxWorkspace::forceQuit(const RunningApp &app)
{
    bool any = false;
    // The start time goes along because the system can give an ended process's pid to a new one.
    // Our own process is skipped, so that this program does not end itself.
    for (const auto &[pid, started] : m_groups->liveProcesses(app))
        if (pid != ownPid())
            any = procinfo::kill(pid, started) || any;
    if (!any)
        qCInfo(lcPlatform) << "force quit: no process of" << app.identity << app.pid << "left to end";
    return any;
}

QString LinuxWorkspace::trashPath() const
{
    return paths::trash() + QStringLiteral("/files");
}

void LinuxWorkspace::beep()
{
    QApplication::beep();
}

void LinuxWorkspace::activeWindowChanged()
{
    // Noted before the lookup below, so that the grouping already knows the latest active window.
    if (const std::optional<quint32> active = m_windows.activeWindow())
        m_groups->noteActive(*active);
    const std::optional<RunningApp> front = frontmostApplication();
    if (!front) {
        // Nothing in front: the next app to come forward is an activation again.
        if (const std::optional<RunningApp> left = std::exchange(m_lastFrontmost, std::nullopt))
            Q_EMIT applicationDeactivated(*left);
        return;
    }
    // Focus moving between windows of the app in front is no activation, even from one of its processes to
    // another; the app's process id follows the focus.
    if (m_lastFrontmost && m_lastFrontmost->isSameApp(*front)) {
        m_lastFrontmost = front;
        return;
    }
    // The new front app is stored before either signal goes out. Moving from A to B emits
    // deactivated(A), then activated(B); coming from nothing emits only activated(B).
    if (const std::optional<RunningApp> left = std::exchange(m_lastFrontmost, front))
        Q_EMIT applicationDeactivated(*left);
    // The user brought a hidden app back by other means: it is no longer hidden.
    m_hidden.remove(hiddenKey(*front));
    // Comes after the key is removed, so a directly connected slot that calls isHidden() gets
    // false.
    Q_EMIT applicationActivated(*front);
}

} // namespace platform
