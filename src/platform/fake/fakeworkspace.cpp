/*
 * Answers questions from the vectors the test fills, scanning in order so that the first match
 * wins. Acts write their line to `calls` first, so refused ones are recorded too. Hidden and ended
 * processes are tracked by pid beside `running`, which no act edits: a force-quit app stays listed
 * until the test removes it. activate() and bringForward() leave the frontmost app alone;
 * activateApp() is what moves it and sends the signals.
 */
#include "platform/fake/fakeworkspace.h"

#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QPixmap>

namespace platform {

std::optional<RunningApp> FakeWorkspace::frontmostApplication() const
{
    if (!frontmostPid)
        return std::nullopt;
    for (const RunningApp &app : running)
        if (app.pid == *frontmostPid)
            return app;
    return std::nullopt;
}

bool FakeWorkspace::isTerminated(const RunningApp &app) const
{
    return m_terminated.contains(app.pid);
}

bool FakeWorkspace::isHidden(const RunningApp &app) const
{
    // Either source is enough: an earlier hide() or the flag in the record passed in.
    return m_hidden.contains(app.pid) || app.isHidden;
}

std::vector<DesktopEntry> FakeWorkspace::installedApplications() const
{
    std::vector<DesktopEntry> shown;
    // Entries left out here can still be found by entryAt() and pathForApplication().
    for (const DesktopEntry &entry : entries)
        if (!entry.noDisplay && !entry.hidden)
            shown.push_back(entry);
    return shown;
}

std::optional<DesktopEntry> FakeWorkspace::entryAt(const QString &path) const
{
    for (const DesktopEntry &entry : entries)
        if (entry.path == path)
            return entry;
    return std::nullopt;
}

std::optional<QString> FakeWorkspace::pathForApplication(const QString &bundleIdentifier) const
{
    for (const DesktopEntry &entry : entries)
        if (entry.id == bundleIdentifier)
            return entry.path;
    return std::nullopt;
}

QString FakeWorkspace::displayName(const QString &path) const
{
    if (names.contains(path))
        return names.value(path);
    if (std::optional<DesktopEntry> found = entryAt(path))
        return found->name;
    // cleanPath() drops a trailing slash, without which "/opt/tools/" would have an empty file
    // name. The root "/" still has none, so the path itself is returned.
    const QString name = QFileInfo(QDir::cleanPath(path)).fileName();
    return name.isEmpty() ? path : name;
}

QIcon FakeWorkspace::iconForFile(const QString &path) const
{
    // The cast lets a const method count requests, including those answered by `icons` or the
    // cache; it is valid only while the object itself is not declared const.
    ++const_cast<FakeWorkspace *>(this)->iconRequests;
    if (icons)
        return icons(path);
    // A distinct picture per path, so tests can tell icons apart by cache key.
    auto found = m_icons.constFind(path);
    // The stored icon is reused because a newly built one would have another cache key for the
    // same path.
    if (found != m_icons.cend())
        return *found;
    QImage image(8, 8, QImage::Format_ARGB32);
    // The low 24 bits of the hash give the colour and the top byte is forced opaque: 0x12345678
    // becomes 0xFF345678.
    image.fill(QColor::fromRgb(uint(qHash(path)) | 0xFF000000u));
    const QIcon icon(QPixmap::fromImage(image));
    m_icons.insert(path, icon);
    return icon;
}

bool FakeWorkspace::openApplication(const QString &path, std::function<void(std::optional<RunningApp>)> completion)
{
    calls << QStringLiteral("launch ") + path;
    // One completion is kept: a second launch replaces the first unrun, and it is stored even when
    // the launch is refused.
    pendingCompletion = std::move(completion);
    return openSucceeds;
}

bool FakeWorkspace::open(const QUrl &url)
{
    calls << QStringLiteral("open ") + url.toString();
    return openSucceeds;
}

bool FakeWorkspace::activate(const RunningApp &app)
{
    calls << QStringLiteral("activate %1").arg(app.pid);
    return true;
}

bool FakeWorkspace::bringForward(const RunningApp &app)
{
    calls << QStringLiteral("bringForward %1").arg(app.pid);
    return true;
}

bool FakeWorkspace::hide(const RunningApp &app)
{
    calls << QStringLiteral("hide %1").arg(app.pid);
    if (!m_hidden.contains(app.pid))
        m_hidden << app.pid;
    return true;
}

bool FakeWorkspace::unhide(const RunningApp &app)
{
    calls << QStringLiteral("unhide %1").arg(app.pid);
    m_hidden.removeAll(app.pid);
    return true;
}

bool FakeWorkspace::quit(const RunningApp &app)
{
    calls << QStringLiteral("quit %1").arg(app.pid);
    // Asking an app to quit does not end it; the test calls terminate() when it should.
    return !isTerminated(app);
}

bool FakeWorkspace::forceQuit(const RunningApp &app)
{
    calls << QStringLiteral("forceQuit %1").arg(app.pid);
    // The first call for a live pid succeeds and marks it ended, so a second one returns false.
    if (isTerminated(app))
        return false;
    terminate(app.pid);
    return true;
}

RunningApp FakeWorkspace::app(qint32 pid, const QString &id, std::optional<qint64> launchedSecs, const QString &path)
{
    RunningApp app;
    app.pid = pid;
    // An empty id leaves the name and path unset, even if a path was given. Otherwise id "editor"
    // with no path gives "/usr/share/applications/editor.desktop".
    if (!id.isEmpty()) {
        app.bundleIdentifier = id;
        app.localizedName = id;
        app.bundlePath = path.isEmpty() ? QStringLiteral("/usr/share/applications/%1.desktop").arg(id) : path;
    }
    // UTC keeps the date independent of the machine's time zone.
    if (launchedSecs)
        app.launchDate = QDateTime::fromSecsSinceEpoch(*launchedSecs, Qt::UTC);
    return app;
}

DesktopEntry FakeWorkspace::entry(const QString &id, const QString &name, const QString &path)
{
    DesktopEntry entry;
    entry.id = id;
    entry.name = name;
    entry.path = path.isEmpty() ? QStringLiteral("/usr/share/applications/%1.desktop").arg(id) : path;
    entry.exec = id;
    return entry;
}

void FakeWorkspace::terminate(qint32 appPid)
{
    if (!m_terminated.contains(appPid))
        m_terminated << appPid;
}

void FakeWorkspace::activateApp(qint32 appPid)
{
    // The old app has to be read before frontmostPid is overwritten. Activating the app already in
    // front sends no deactivation, but still sends the activation.
    if (std::optional<RunningApp> previous = frontmostApplication(); previous && previous->pid != appPid)
        Q_EMIT applicationDeactivated(*previous);
    frontmostPid = appPid;
    // A pid that is not in `running` becomes frontmost without an activation signal.
    if (std::optional<RunningApp> app = frontmostApplication())
        Q_EMIT applicationActivated(*app);
}

} // namespace platform
