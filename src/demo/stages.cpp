// The main stage and the steps the scene stages share: the ring's settings, the appearance and desktop
// picture, the dock, files on the desktop and in Downloads, the browser's windows and a first opening of
// the ring. Every change goes through the stage journal, so it is put back after the take.
#include "demo/demorecorder.h"
#include "demo/logging.h"
#include "demo/stagefolder.h"
#include "platform/desktopdriver.h"
#include "platform/preferences.h"
#include "ring/settingskeys.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QUrl>
#include <QWidget>

namespace demo {

namespace {

using Setting = platform::DesktopDriver::Setting;
constexpr int escapeKey = 53;

QByteArray contentOf(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

void DemoRecorder::resetRingSettings(bool mainStage)
{
    for (const char *key : {Settings::ringStyleKey, Settings::windowLayoutKey, Settings::hideDockKey,
                            Settings::appSetKey, Settings::placesKey, Settings::previewSizeKey})
        m_journal.setRing(QLatin1String(key), {});
    if (mainStage) {
        m_journal.setRing(QLatin1String(Settings::thumbnailsKey), true);
        m_journal.setRing(QLatin1String(Settings::middleClickKey), true);
    }
    // Keeps the welcome guide from showing during a take.
    m_journal.setRing(QLatin1String(Settings::onboardingDoneKey), true);
    if (!mainStage)
        m_journal.setRing(QLatin1String(Settings::currentAppPickKey), QStringLiteral("hide"));
}

void DemoRecorder::setAppearance(bool dark, const QString &picture)
{
    if (!m_journal.write(Setting::appearance, dark ? QStringLiteral("prefer-dark") : QStringLiteral("default")))
        m_takeLog.note(QStringLiteral("the desktop's dark or light appearance can't be set here"));
    const QString path = stagePath(picture);
    if (!QFileInfo::exists(path))
        return;
    const QString uri = QUrl::fromLocalFile(path).toString();
    if (!m_journal.write(Setting::wallpaper, uri) || !m_journal.write(Setting::wallpaperDark, uri))
        qCInfo(lcDemo) << "the desktop picture can't be set here";
}

void DemoRecorder::stageDock()
{
    QStringList ids;
    for (const Cast::Member &m : Cast::dock(*m_env.desktop))
        ids << m.id + QStringLiteral(".desktop");
    if (!m_journal.write(Setting::dock, ids))
        m_takeLog.note(QStringLiteral("the dock can't be staged here"));
    // The Downloads stack beside the apps, which the ring shows as a folder.
    if (!m_journal.write(Setting::dockFolders, QStringList{m_env.desktop->downloadsFolder()}))
        m_takeLog.note(QStringLiteral("the dock's Downloads folder can't be staged here"));
}

void DemoRecorder::quitApps(std::initializer_list<Cast::Role> roles)
{
    for (Cast::Role role : roles) {
        const std::optional<Cast::Member> &member = castMember(role);
        if (!member)
            continue;
        for (const platform::RunningApp &app : m_env.desktop->runningApps())
            if (app.bundleIdentifier == member->id && !m_env.desktop->quit(app))
                qCDebug(lcDemo) << "could not ask" << member->id << "to quit";
    }
}

void DemoRecorder::closeWindowsOf(Cast::Role role)
{
    const std::optional<Cast::Member> &member = castMember(role);
    if (!member)
        return;
    QSet<qint32> pids;
    for (const platform::RunningApp &app : m_env.desktop->runningApps())
        if (app.bundleIdentifier == member->id)
            for (qint32 pid : m_env.desktop->processes(app))
                pids.insert(pid);
    for (const platform::DesktopDriver::Window &w : m_env.desktop->windows())
        if (w.pid && pids.contains(*w.pid) && !m_env.desktop->close(w.id))
            qCDebug(lcDemo) << "could not close window" << w.id;
}

bool DemoRecorder::placeFile(const QString &source, const QString &target)
{
    const QByteArray content = contentOf(source);
    if (content.isNull() && !QFileInfo::exists(source))
        return false;
    if (QFileInfo::exists(target)) {
        // A file of the user's own under that name stays; an earlier staged copy is replaced.
        if (contentOf(target) != content) {
            m_takeLog.note(QStringLiteral("%1 is the user's own; left as it is").arg(target));
            return false;
        }
        QFile::remove(target);
    }
    QDir().mkpath(QFileInfo(target).absolutePath());
    if (!QFile::copy(source, target)) {
        qCWarning(lcDemo) << "cannot place" << target;
        return false;
    }
    m_journal.placed(target, content);
    return true;
}

void DemoRecorder::removeStagedFile(const QString &target)
{
    const QString name = QFileInfo(target).fileName();
    const QString source = stagePath(QStringLiteral("files/") + name);
    // Only a copy of the staged file goes: anything else under that name is the user's.
    if (QFileInfo::exists(target) && QFileInfo::exists(source) && contentOf(target) == contentOf(source))
        QFile::remove(target);
}

Task<std::optional<quint32>> DemoRecorder::openWindow(Cast::Role role, QList<QUrl> items, QString titlePrefix,
                                                     double seconds)
{
    const std::optional<Cast::Member> member = castMember(role);
    if (!member)
        co_return std::nullopt;
    QSet<quint32> before;
    for (const platform::DesktopDriver::Window &w : m_env.desktop->windows())
        before.insert(w.id);
    if (!m_env.desktop->open(member->entryPath, items)) {
        m_takeLog.note(QStringLiteral("%1 didn't start").arg(member->name));
        co_return std::nullopt;
    }
    for (double waited = 0; waited < seconds; waited += 0.25) {
        for (const platform::DesktopDriver::Window &w : m_env.desktop->windows())
            if (!before.contains(w.id) && w.title.startsWith(titlePrefix)) {
                m_journal.opened(w.id);
                co_return w.id;
            }
        co_await wait(0.25);
    }
    m_takeLog.note(QStringLiteral("no %1 window came up").arg(member->name));
    co_return std::nullopt;
}

Task<void> DemoRecorder::warmUpRing(double hold)
{
    m_env.ring->triggerDown();
    co_await wait(hold);
    m_env.ring->triggerUp();
    co_await wait(0.6);
    if (m_env.ring->isOpen())
        pressKey(escapeKey);
}

void DemoRecorder::closeOwnSettings()
{
    for (QWidget *w : m_env.windows())
        if (w->isVisible() && w->windowTitle().endsWith(QLatin1String("Settings")))
            w->close();
}

Task<void> DemoRecorder::setStage(bool dark)
{
    resetRingSettings(true);
    setAppearance(dark, dark ? QStringLiteral("ondrel-dark.jpg") : QStringLiteral("ondrel-light.jpg"));
    stageDock();
    for (const QString &name : StageFolder::desktopFiles())
        placeFile(stagePath(QStringLiteral("files/") + name), m_env.desktop->desktopFolder() + u'/' + name);
    const QString downloads = stagePath(QStringLiteral("files/Downloads"));
    for (const QString &entry : QDir(downloads).entryList(QDir::Files))
        placeFile(downloads + u'/' + entry, m_env.desktop->downloadsFolder() + u'/' + entry);
    quitApps({Cast::Role::viewer, Cast::Role::textEditor, Cast::Role::settings});
    closeWindowsOf(Cast::Role::fileManager);
    co_await wait(1.5);

    // The browser: its windows closed, then one window per page at its place (the last ends in front).
    closeWindowsOf(Cast::Role::browser);
    const geo::Rect v = m_screen.visibleArea();
    for (const StageFolder::Page &page : StageFolder::pages()) {
        const QString path = stagePath(QStringLiteral("pages/") + page.file);
        const QList<QUrl> items{QUrl::fromLocalFile(path)};
        const std::optional<quint32> window = co_await openWindow(Cast::Role::browser, items, QString(), 20.0);
        if (window) {
            const double left = std::trunc(v.minX() + page.x * v.width());
            const double top = std::trunc(v.minY() + page.y * v.height());
            m_env.desktop->moveResize(*window, {left, top, std::trunc(page.width * v.width()), std::trunc(page.height * v.height())});
        }
    }
    if (!castMember(Cast::Role::browser))
        m_takeLog.note(QStringLiteral("no web browser is installed"));
    co_await wait(1.0);

    // A first opening of the ring, so the recorded ones find everything loaded.
    post(5, {v.minX() + 0.25 * v.width(), v.minY() + 0.5 * v.height()});
    co_await warmUpRing(3.0);
    co_await clearDesktop();
    co_await wait(1.0);
}

Task<void> DemoRecorder::clearStage()
{
    quitApps({Cast::Role::viewer, Cast::Role::textEditor});
    closeOwnSettings();
    co_await wait(2.0);
    // Everything the stage and the clip changed goes back as it was (the three settings it set included).
    restoreDesktop();
}

} // namespace demo
