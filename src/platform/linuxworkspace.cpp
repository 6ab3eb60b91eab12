#include "platform/linuxworkspace.h"

#include "platform/logging.h"
#include "platform/paths.h"
#include "platform/procinfo.h"

#include <QApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QMimeDatabase>
#include <QPainter>
#include <QPixmap>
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
    if (resolved.isEmpty() || !QFileInfo(resolved).isExecutable())
        return false;
    return QProcess::startDetached(resolved, arguments, folder);
}

// A plain picture for paths whose icon the theme does not have, so that no icon comes out null.
QIcon genericIcon(bool folder)
{
    static const QIcon file = [] {
        QImage image(64, 64, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setBrush(QColor(0xE8, 0xE8, 0xEC));
        painter.setPen(QColor(0x9A, 0x9A, 0xA2));
        painter.drawRoundedRect(QRectF(12.5, 6.5, 39, 51), 4, 4);
        return QIcon(QPixmap::fromImage(image));
    }();
    static const QIcon directory = [] {
        QImage image(64, 64, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setBrush(QColor(0x5B, 0x9B, 0xE6));
        painter.setPen(Qt::NoPen);
        painter.drawRoundedRect(QRectF(6, 14, 52, 40), 5, 5);
        painter.drawRoundedRect(QRectF(6, 10, 22, 10), 3, 3);
        return QIcon(QPixmap::fromImage(image));
    }();
    return folder ? directory : file;
}

QIcon themeIcon(const QStringList &names, bool folder)
{
    for (const QString &name : names) {
        if (name.isEmpty())
            continue;
        const QIcon icon = QIcon::fromTheme(name);
        if (!icon.isNull())
            return icon;
    }
    return genericIcon(folder);
}

} // namespace

LinuxWorkspace::LinuxWorkspace(ClientWindows &windows, QStringList applicationFolders, Starter starter)
    : m_windows(windows), m_index(std::make_unique<DesktopEntryIndex>(std::move(applicationFolders))),
      m_start(starter ? std::move(starter) : Starter(startDetached))
{
    connect(&m_windows, &ClientWindows::activeWindowChanged, this, &LinuxWorkspace::activeWindowChanged);
}

LinuxWorkspace::~LinuxWorkspace() = default;

qint32 LinuxWorkspace::ownPid() const
{
    return qint32(QCoreApplication::applicationPid());
}

std::optional<QDateTime> LinuxWorkspace::startTime(qint32 pid) const
{
    auto found = m_starts.constFind(pid);
    if (found != m_starts.cend())
        return *found;
    const std::optional<QDateTime> started = procinfo::startTime(pid);
    noteStart(pid, started);
    return started;
}

void LinuxWorkspace::noteStart(qint32 pid, const std::optional<QDateTime> &started) const
{
    if (m_starts.isEmpty()) // forget what was read when this turn of the event loop ends
        QTimer::singleShot(0, const_cast<LinuxWorkspace *>(this), [this] { m_starts.clear(); });
    m_starts.insert(pid, started);
}

std::vector<LinuxWorkspace::Group> LinuxWorkspace::groups() const
{
    std::vector<Group> list;
    QHash<qint32, size_t> byPid;
    for (const ClientWindow &window : m_windows.windows()) {
        // A window without _NET_WM_PID cannot be tied to a process, so it belongs to no running app.
        if (!window.pid || *window.pid <= 0)
            continue;
        auto found = byPid.constFind(*window.pid);
        if (found == byPid.cend()) {
            byPid.insert(*window.pid, list.size());
            list.push_back({*window.pid, {window}});
        } else {
            list[*found].windows.push_back(window);
        }
    }
    return list;
}

RunningApp LinuxWorkspace::describe(const Group &group, std::optional<quint32> active) const
{
    RunningApp app;
    app.pid = group.pid;
    // A window lives only as long as its client: while a window of this process that was seen before is still
    // listed, the process is the same one, and its start time needs no new read of /proc.
    std::optional<std::optional<QDateTime>> known;
    for (const ClientWindow &window : group.windows) {
        auto seen = m_windowStarts.constFind(window.id);
        if (seen != m_windowStarts.cend() && seen->first == group.pid) {
            known = seen->second;
            break;
        }
    }
    if (known) {
        noteStart(group.pid, *known);
        app.launchDate = *known;
    } else {
        app.launchDate = startTime(group.pid);
        if (m_windowStarts.size() > 8192)
            m_windowStarts.clear();
        if (app.launchDate)
            for (const ClientWindow &window : group.windows)
                m_windowStarts.insert(window.id, {group.pid, app.launchDate});
    }
    const ClientWindow &first = group.windows.front();
    // The program and the entry of a process do not change: read and matched once per process, and again
    // only when the installed entries changed.
    if (m_processes.size() > 4096)
        m_processes.clear();
    Process &info = m_processes[hiddenKey(app)];
    m_index->all(); // brings the index up to date, so that its scan count tells whether it changed
    if (info.scan != m_index->scans()) {
        if (!info.executable)
            info.executable = procinfo::executable(group.pid);
        if (!info.executable)
            info.executable = procinfo::commandName(group.pid);
        info.entry = m_index->match(first.className, first.instanceName, info.executable.value_or(QString()));
        info.scan = m_index->scans();
    }
    app.executablePath = info.executable;
    const std::optional<DesktopEntry> &entry = info.entry;
    if (entry) {
        app.bundleIdentifier = entry->id;
        app.bundlePath = entry->path;
        app.localizedName = entry->name;
        app.icon = entryIcon(*entry);
    } else {
        if (!first.className.isEmpty())
            app.localizedName = first.className;
        app.icon = themeIcon({first.instanceName.toLower(), QStringLiteral("application-x-executable")}, false);
    }
    const bool regular = std::any_of(group.windows.cbegin(), group.windows.cend(),
                                     [](const ClientWindow &window) { return window.normal; });
    app.activationPolicy = regular ? ActivationPolicy::Regular : ActivationPolicy::Accessory;
    app.isActive = active && std::any_of(group.windows.cbegin(), group.windows.cend(),
                                         [&](const ClientWindow &window) { return window.id == *active; });
    app.isHidden = m_hidden.contains(hiddenKey(app));
    return app;
}

std::vector<RunningApp> LinuxWorkspace::runningApplications() const
{
    const std::optional<quint32> active = m_windows.activeWindow();
    std::vector<RunningApp> apps;
    for (const Group &group : groups()) {
        RunningApp app = describe(group, active);
        if (app.launchDate) // no start time: the process has gone since the window list was read
            apps.push_back(std::move(app));
    }
    return apps;
}

std::optional<RunningApp> LinuxWorkspace::frontmostApplication() const
{
    const std::optional<quint32> active = m_windows.activeWindow();
    if (!active)
        return std::nullopt;
    for (const Group &group : groups())
        for (const ClientWindow &window : group.windows)
            if (window.id == *active)
                return describe(group, active);
    return std::nullopt;
}

bool LinuxWorkspace::isTerminated(const RunningApp &app) const
{
    const std::optional<QDateTime> started = startTime(app.pid);
    return !started || (app.launchDate && *started != *app.launchDate);
}

QString LinuxWorkspace::hiddenKey(const RunningApp &app)
{
    return QString::number(app.pid) + QLatin1Char('@')
        + QString::number(app.launchDate ? app.launchDate->toMSecsSinceEpoch() : 0);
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
    const QString name = QFileInfo(QDir::cleanPath(path)).fileName();
    return name.isEmpty() ? path : name;
}

QIcon LinuxWorkspace::entryIcon(const DesktopEntry &entry) const
{
    const QString key = entry.path + QLatin1Char('\n') + entry.iconName;
    auto found = m_entryIcons.constFind(key);
    if (found != m_entryIcons.cend())
        return *found;
    QIcon icon;
    if (QDir::isAbsolutePath(entry.iconName) && QFileInfo(entry.iconName).isFile())
        icon = QIcon(entry.iconName);
    if (icon.isNull())
        icon = themeIcon({entry.iconName, QStringLiteral("application-x-executable")}, false);
    m_entryIcons.insert(key, icon);
    return icon;
}

QIcon LinuxWorkspace::iconForFile(const QString &path) const
{
    const QFileInfo info(path);
    if (path.endsWith(QLatin1String(".desktop")))
        if (std::optional<DesktopEntry> entry = m_index->at(path))
            return entryIcon(*entry);
    if (info.isDir())
        return themeIcon({QStringLiteral("folder")}, true);
    if (!info.exists())
        return genericIcon(false);
    static const QMimeDatabase mimeDatabase;
    const QMimeType type = mimeDatabase.mimeTypeForFile(info);
    return themeIcon({type.iconName(), type.genericIconName(), QStringLiteral("text-x-generic")}, false);
}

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
    if (!m_start(arguments->first(), arguments->mid(1), paths::home())) {
        qCWarning(lcPlatform) << "could not start" << arguments->first() << "for" << path;
        return false;
    }
    complete(std::nullopt);
    return true;
}

bool LinuxWorkspace::open(const QUrl &url)
{
    if (!url.isValid() || url.isEmpty())
        return false;
    // xdg-open with the URL as one argument; Qt's own opener when xdg-open is missing.
    if (m_start(QStringLiteral("xdg-open"), {url.toString(QUrl::FullyEncoded)}, paths::home()))
        return true;
    if (QDesktopServices::openUrl(url))
        return true;
    qCWarning(lcPlatform) << "no handler could be started for" << url;
    return false;
}

std::vector<quint32> LinuxWorkspace::windowsTopFirst(qint32 pid) const
{
    QSet<quint32> own;
    for (const ClientWindow &window : m_windows.windows())
        if (window.pid == pid)
            own.insert(window.id);
    std::vector<quint32> order;
    const std::vector<quint32> stacking = m_windows.stackingOrder();
    for (auto it = stacking.crbegin(); it != stacking.crend(); ++it)
        if (own.contains(*it))
            order.push_back(*it);
    // Windows the stacking list does not name yet come last.
    for (quint32 id : own)
        if (std::find(order.cbegin(), order.cend(), id) == order.cend())
            order.push_back(id);
    return order;
}

bool LinuxWorkspace::activate(const RunningApp &app)
{
    for (quint32 window : windowsTopFirst(app.pid))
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
    const std::vector<quint32> windows = windowsTopFirst(app.pid);
    bool any = false;
    for (quint32 window : windows)
        any = m_windows.iconify(window) || any;
    if (any)
        m_hidden.insert(hiddenKey(app));
    return any;
}

bool LinuxWorkspace::unhide(const RunningApp &app)
{
    m_hidden.remove(hiddenKey(app));
    // Activating a window maps it again; the top window last, so it ends in front.
    std::vector<quint32> windows = windowsTopFirst(app.pid);
    bool any = false;
    for (auto it = windows.crbegin(); it != windows.crend(); ++it)
        any = m_windows.activate(*it) || any;
    return any;
}

bool LinuxWorkspace::quit(const RunningApp &app)
{
    bool any = false;
    for (quint32 window : windowsTopFirst(app.pid))
        any = m_windows.close(window) || any;
    return any;
}

bool LinuxWorkspace::forceQuit(const RunningApp &app)
{
    if (app.pid == ownPid())
        return false;
    return procinfo::kill(app.pid, app.launchDate);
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
    const std::optional<RunningApp> front = frontmostApplication();
    if (!front) {
        // Nothing in front: the next app to come forward is an activation again.
        if (const std::optional<RunningApp> left = std::exchange(m_lastFrontmost, std::nullopt))
            Q_EMIT applicationDeactivated(*left);
        return;
    }
    // Focus moving between windows of the app in front is no activation.
    if (m_lastFrontmost && m_lastFrontmost->isSameProcess(*front))
        return;
    if (const std::optional<RunningApp> left = std::exchange(m_lastFrontmost, front))
        Q_EMIT applicationDeactivated(*left);
    // The user brought a hidden app back by other means: it is no longer hidden.
    m_hidden.remove(hiddenKey(*front));
    Q_EMIT applicationActivated(*front);
}

} // namespace platform
