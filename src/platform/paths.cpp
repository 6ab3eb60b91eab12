/*
 * Works out folder paths from the environment on each call, so a changed variable takes effect at
 * once; the only remembered value is the fallback temporary folder. Single folders go through
 * xdg(), search lists through xdgList(), and the user's own folders through userDir(), which reads
 * a file under configHome(). Most functions only compose a path and touch no disk. The two
 * private-folder functions do create theirs, and accept one only after ownPrivateFolder() has
 * checked it.
 */
#include "platform/paths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QStandardPaths>

#include <cstdlib>
#include <sys/stat.h>
#include <unistd.h>

namespace platform::paths {

namespace {

QString xdg(const char *variable, const QString &fallbackUnderHome)
{
    const QString value = qEnvironmentVariable(variable);
    // The XDG base-directory rules ignore relative paths.
    if (!value.isEmpty() && QDir::isAbsolutePath(value))
        return QDir::cleanPath(value);
    // With HOME=/home/a and XDG_CONFIG_HOME=conf, the relative value is passed over and the result
    // is /home/a/.config.
    return QDir::cleanPath(home() + QLatin1Char('/') + fallbackUnderHome);
}

QStringList xdgList(const char *variable, const QStringList &fallback)
{
    QStringList folders;
    for (const QString &entry : qEnvironmentVariable(variable).split(QLatin1Char(':'), Qt::SkipEmptyParts)) {
        if (QDir::isAbsolutePath(entry))
            folders << QDir::cleanPath(entry);
    }
    // A list whose entries are all relative counts as unset, so the caller never gets an empty
    // search list unless its fallback is empty.
    if (folders.isEmpty())
        return fallback;
    // The first of equal entries stays, which keeps the order of precedence. Cleaning beforehand
    // lets different spellings meet: "/a:/b/:/b" gives /a and /b.
    folders.removeDuplicates();
    return folders;
}

// Reads XDG_DOWNLOAD_DIR from user-dirs.dirs ("$HOME/Downloads" style values).
// A folder of user-dirs.dirs ("XDG_DOWNLOAD_DIR"); empty when unset, relative or the home folder itself.
QString userDir(const char *name)
{
    // The equals sign is part of the prefix, so a longer key that merely begins with this name
    // does not match.
    const QString prefix = QLatin1String(name) + QLatin1Char('=');
    QFile file(configHome() + QStringLiteral("/user-dirs.dirs"));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    while (!file.atEnd()) {
        const QString line = QString::fromUtf8(file.readLine()).trimmed();
        if (!line.startsWith(prefix))
            continue;
        QString value = line.mid(prefix.size());
        // The length test keeps a lone quote, which both starts and ends the value, from being
        // treated as a quoted pair.
        if (value.size() >= 2 && value.startsWith(QLatin1Char('"')) && value.endsWith(QLatin1Char('"')))
            value = value.mid(1, value.size() - 2);
        // Five is the length of "$HOME": with home /home/a, "$HOME/Downloads" becomes
        // /home/a/Downloads. Other variables are not expanded, so such a value fails the
        // absolute-path test below.
        if (value.startsWith(QLatin1String("$HOME")))
            value = home() + value.mid(5);
        // The first matching line decides, even when its value is unusable. Both sides are
        // cleaned, so "$HOME/" is recognised as the home folder, and the caller then uses its own
        // default.
        if (!QDir::isAbsolutePath(value) || QDir::cleanPath(value) == QDir::cleanPath(home()))
            return {};
        return QDir::cleanPath(value);
    }
    return {};
}

} // namespace

QString home()
{
    const QString value = qEnvironmentVariable("HOME");
    return value.isEmpty() ? QDir::homePath() : QDir::cleanPath(value);
}

QString configHome()
{
    return xdg("XDG_CONFIG_HOME", QStringLiteral(".config"));
}

QString dataHome()
{
    return xdg("XDG_DATA_HOME", QStringLiteral(".local/share"));
}

QString cache()
{
    return xdg("XDG_CACHE_HOME", QStringLiteral(".cache")) + QStringLiteral("/ondrel");
}

QStringList configDirs()
{
    return xdgList("XDG_CONFIG_DIRS", {QStringLiteral("/etc/xdg")});
}

QStringList dataDirs()
{
    return xdgList("XDG_DATA_DIRS", {QStringLiteral("/usr/local/share"), QStringLiteral("/usr/share")});
}

QString trash()
{
    return dataHome() + QStringLiteral("/Trash");
}

QString autostart()
{
    return configHome() + QStringLiteral("/autostart");
}

QString preferences()
{
    return configHome() + QStringLiteral("/ondrel/Preferences");
}

QString applicationSupport()
{
    return dataHome() + QStringLiteral("/ondrel");
}

QString downloads()
{
    const QString configured = userDir("XDG_DOWNLOAD_DIR");
    return configured.isEmpty() ? home() + QStringLiteral("/Downloads") : configured;
}

QString desktop()
{
    const QString configured = userDir("XDG_DESKTOP_DIR");
    return configured.isEmpty() ? home() + QStringLiteral("/Desktop") : configured;
}

QString cacheHome()
{
    return xdg("XDG_CACHE_HOME", QStringLiteral(".cache"));
}

QString stateHome()
{
    return xdg("XDG_STATE_HOME", QStringLiteral(".local/state"));
}

namespace {

// `folder` made (with its parents) and kept to this user alone: a real folder, ours, mode 0700. False for a
// link, a folder of another user, or one that cannot be made or closed to others.
bool ownPrivateFolder(const QString &folder)
{
    if (!QDir().mkpath(folder))
        return false;
    const QByteArray name = QFile::encodeName(folder);
    struct stat info {};
    // mkpath is also content with a link to a folder, so lstat is used, which looks at the link
    // itself. The owner is compared with the effective user, the one whose rights apply when files
    // are made.
    if (::lstat(name.constData(), &info) != 0 || !S_ISDIR(info.st_mode) || info.st_uid != ::geteuid())
        return false;
    // The mask includes the set-id and sticky bits, so 02700 does not pass as 0700. A folder that
    // existed with wider access is narrowed here instead of being refused.
    return (info.st_mode & 07777) == 0700 || ::chmod(name.constData(), 0700) == 0;
}

} // namespace

QString privateTemp()
{
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (!runtime.isEmpty() && QDir::isAbsolutePath(runtime) && QFileInfo(runtime).isDir()) {
        const QString folder = QDir::cleanPath(runtime) + QStringLiteral("/ondrel");
        if (ownPrivateFolder(folder))
            return folder;
    }
    const QString cached = cacheHome() + QStringLiteral("/ondrel/temporary");
    if (ownPrivateFolder(cached))
        return cached;
    // Neither: one private folder per process, made with an unguessable name.
    static QMutex mutex;
    static QString made;
    // Held through check and creation, so threads arriving together share one folder instead of
    // each making its own.
    QMutexLocker lock(&mutex);
    // The folder may have been removed while the process runs, for example by a cleaner of old
    // temporary files; then a new one is made.
    if (made.isEmpty() || !QFileInfo(made).isDir()) {
        // mkdtemp writes the chosen name over the X characters, so it needs a buffer of its own
        // that can be changed.
        QByteArray pattern = QFile::encodeName(QDir::tempPath()) + "/ondrel-XXXXXX";
        if (char *name = ::mkdtemp(pattern.data()))
            made = QFile::decodeName(name);
    }
    return made;
}

QString privateState()
{
    const QString folder = stateHome() + QStringLiteral("/ondrel");
    return ownPrivateFolder(folder) ? folder : QString();
}

} // namespace platform::paths
