// The steps the stages share. Every change goes through the stage journal, so it is put back after the take.
#include "demo/desktopstage.h"

#include "demo/logging.h"
#include "demo/takelog.h"
#include "platform/desktopdriver.h"
#include "platform/preferences.h"
#include "ring/settingskeys.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QUrl>

namespace demo {

namespace {

using Setting = platform::DesktopDriver::Setting;

// A file that can't be opened gives a null array, so callers that must tell it from an empty file
// also check that it exists.
QByteArray contentOf(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

// The journal gets the same driver and settings as the stage, and alone keeps the path of its
// file.
DesktopStage::DesktopStage(platform::DesktopDriver &desktop, platform::Preferences &settings, QString folder,
                           QString journalFile, TakeLog &log)
    : m_desktop(desktop), m_folder(std::move(folder)), m_log(log), m_journal(desktop, settings, std::move(journalFile))
{
}

// An app that isn't found is remembered as well, so a missing role costs one search. The returned
// reference points into the hash, and looking up another role may insert and move it; copy the
// member when two are needed at once.
const std::optional<Cast::Member> &DesktopStage::castMember(Cast::Role role)
{
    auto it = m_cast.find(int(role));
    if (it == m_cast.end())
        it = m_cast.insert(int(role), Cast::find(m_desktop, role));
    return *it;
}

QString DesktopStage::browserName()
{
    const std::optional<Cast::Member> &browser = castMember(Cast::Role::browser);
    // The fallback gives scripts a name to use when no browser was found.
    return browser ? browser->name : QStringLiteral("Web Browser");
}

QString DesktopStage::path(const QString &relative) const
{
    return m_folder + u'/' + relative;
}

void DesktopStage::resetRingSettings(bool mainStage)
{
    // An empty value stands for the default here, so a choice the user made doesn't show in the
    // take.
    for (const char *key : {Settings::ringStyleKey, Settings::windowLayoutKey, Settings::hideDockKey,
                            Settings::appSetKey, Settings::placesKey, Settings::previewSizeKey})
        m_journal.setRing(QLatin1String(key), {});
    if (mainStage) {
        m_journal.setRing(QLatin1String(Settings::thumbnailsKey), true);
        m_journal.setRing(QLatin1String(Settings::middleClickKey), true);
    }
    // Keeps the welcome guide from showing during a take.
    m_journal.setRing(QLatin1String(Settings::onboardingDoneKey), true);
    // Written for the short scenes only; the main stage leaves this setting untouched.
    if (!mainStage)
        m_journal.setRing(QLatin1String(Settings::currentAppPickKey), QStringLiteral("hide"));
}

void DesktopStage::setAppearance(bool dark, const QString &picture)
{
    // A refused appearance is noted, and the picture is still tried.
    if (!m_journal.write(Setting::appearance, dark ? QStringLiteral("prefer-dark") : QStringLiteral("default")))
        m_log.note(QStringLiteral("the desktop's dark or light appearance can't be set here"));
    const QString file = path(picture);
    // A missing picture leaves the current one in place, without a note.
    if (!QFileInfo::exists(file))
        return;
    const QString uri = QUrl::fromLocalFile(file).toString();
    // The light and dark settings get the same picture, so it shows in either appearance. If the
    // first write fails, the second isn't tried.
    if (!m_journal.write(Setting::wallpaper, uri) || !m_journal.write(Setting::wallpaperDark, uri))
        qCInfo(lcDemo) << "the desktop picture can't be set here";
}

void DesktopStage::stageDock()
{
    // The dock setting takes desktop file names, so an id such as "org.example.App" becomes
    // "org.example.App.desktop". The order of the cast is the order written.
    QStringList ids;
    for (const Cast::Member &m : Cast::dock(m_desktop))
        ids << m.id + QStringLiteral(".desktop");
    if (!m_journal.write(Setting::dock, ids))
        m_log.note(QStringLiteral("the dock can't be staged here"));
    // The Downloads stack beside the apps, which the ring shows as a folder.
    if (!m_journal.write(Setting::dockFolders, QStringList{m_desktop.downloadsFolder()}))
        m_log.note(QStringLiteral("the dock's Downloads folder can't be staged here"));
}

// Only asks the apps to quit and doesn't wait, so one may still be running on return. Roles
// without an installed app are skipped.
void DesktopStage::quitApps(std::initializer_list<Cast::Role> roles)
{
    for (Cast::Role role : roles) {
        const std::optional<Cast::Member> &member = castMember(role);
        if (!member)
            continue;
        for (const platform::RunningApp &app : m_desktop.runningApps())
            if (app.bundleIdentifier == member->id && !m_desktop.quit(app))
                qCDebug(lcDemo) << "could not ask" << member->id << "to quit";
    }
}

void DesktopStage::closeWindowsOf(Cast::Role role)
{
    const std::optional<Cast::Member> &member = castMember(role);
    if (!member)
        return;
    // Windows carry a process id and no app id, and one app may own several processes, so the
    // app's processes are gathered first and the windows matched against them. A window without a
    // process id is left open.
    QSet<qint32> pids;
    for (const platform::RunningApp &app : m_desktop.runningApps())
        if (app.bundleIdentifier == member->id)
            for (qint32 pid : m_desktop.processes(app))
                pids.insert(pid);
    for (const platform::DesktopDriver::Window &w : m_desktop.windows())
        if (w.pid && pids.contains(*w.pid) && !m_desktop.close(w.id))
            qCDebug(lcDemo) << "could not close window" << w.id;
}

// Gives true only for a copy made and recorded in the journal by this call. The content is read up
// front because it serves twice: to recognise an earlier copy at the target, and for the journal's
// record of what was placed.
bool DesktopStage::placeFile(const QString &source, const QString &target)
{
    const QByteArray content = contentOf(source);
    // An empty source may also read as null, so only a source that doesn't exist is turned away
    // here.
    if (content.isNull() && !QFileInfo::exists(source))
        return false;
    if (QFileInfo::exists(target)) {
        // A file of the user's own under that name stays; an earlier staged copy is replaced.
        if (contentOf(target) != content) {
            m_log.note(QStringLiteral("%1 is the user's own; left as it is").arg(target));
            return false;
        }
        // QFile::copy doesn't overwrite, so the old copy has to go first.
        QFile::remove(target);
    }
    // QFile::copy doesn't create folders either.
    QDir().mkpath(QFileInfo(target).absolutePath());
    if (!QFile::copy(source, target)) {
        qCWarning(lcDemo) << "cannot place" << target;
        return false;
    }
    // Recorded only after the copy succeeded, so the journal has no entry for a file that wasn't
    // placed.
    m_journal.placed(target, content);
    return true;
}

void DesktopStage::removeStagedFile(const QString &target)
{
    const QString name = QFileInfo(target).fileName();
    // The staged original is looked up by file name alone: a target ending in "a.txt" is compared
    // with "files/a.txt" in the staging folder.
    const QString source = path(QStringLiteral("files/") + name);
    // Only a copy of the staged file goes: anything else under that name is the user's.
    if (QFileInfo::exists(target) && QFileInfo::exists(source) && contentOf(target) == contentOf(source))
        QFile::remove(target);
}

void DesktopStage::clearDesktop(qint32 ownPid)
{
    // Copies: looking up the second role may move the first in the table.
    const std::optional<Cast::Member> files = castMember(Cast::Role::fileManager);
    const std::optional<Cast::Member> browser = castMember(Cast::Role::browser);
    for (const platform::RunningApp &app : m_desktop.runningApps()) {
        // Apps without a regular presence have no windows to clear, and hidden ones are already
        // out of view.
        if (app.activationPolicy != platform::ActivationPolicy::Regular || app.pid == ownPid || app.isHidden)
            continue;
        // An app without an identifier gets an empty string, matches neither exception and is
        // hidden like the rest.
        const QString id = app.bundleIdentifier.value_or(QString());
        if ((files && id == files->id) || (browser && id == browser->id))
            continue;
        if (!m_desktop.hide(app))
            qCDebug(lcDemo) << "could not hide" << id;
    }
    // The file manager was passed over above, so its windows are closed here to clear the view.
    closeWindowsOf(Cast::Role::fileManager);
}

// Does nothing when the app isn't installed or isn't running; it never starts one.
void DesktopStage::bringForward(Cast::Role role)
{
    const std::optional<Cast::Member> &member = castMember(role);
    if (!member)
        return;
    for (const platform::RunningApp &app : m_desktop.runningApps())
        if (app.bundleIdentifier == member->id)
            m_desktop.activate(app);
}

} // namespace demo
