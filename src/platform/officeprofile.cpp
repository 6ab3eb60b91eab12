#include "platform/officeprofile.h"

#include "platform/logging.h"
#include "platform/paths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QSaveFile>

namespace platform {

namespace {

// Our settings of the profile: the office is only a converter here.
// Every web request goes to a proxy at a port of this machine where nothing answers, and links to files
// elsewhere are blocked, so that converting a document fetches nothing it names; macros never run.
const char *const profileSettings = R"(<?xml version="1.0" encoding="UTF-8"?>
<oor:items xmlns:oor="http://openoffice.org/2001/registry" xmlns:xs="http://www.w3.org/2001/XMLSchema" xmlns:xsi="http://www.w3.org/2001/XMLSchema-instance">
<item oor:path="/org.openoffice.Inet/Settings"><prop oor:name="ooInetProxyType" oor:op="fuse"><value>1</value></prop></item>
<item oor:path="/org.openoffice.Inet/Settings"><prop oor:name="ooInetHTTPProxyName" oor:op="fuse"><value>127.0.0.1</value></prop></item>
<item oor:path="/org.openoffice.Inet/Settings"><prop oor:name="ooInetHTTPProxyPort" oor:op="fuse"><value>9</value></prop></item>
<item oor:path="/org.openoffice.Inet/Settings"><prop oor:name="ooInetHTTPSProxyName" oor:op="fuse"><value>127.0.0.1</value></prop></item>
<item oor:path="/org.openoffice.Inet/Settings"><prop oor:name="ooInetHTTPSProxyPort" oor:op="fuse"><value>9</value></prop></item>
<item oor:path="/org.openoffice.Inet/Settings"><prop oor:name="ooInetNoProxy" oor:op="fuse"><value></value></prop></item>
<item oor:path="/org.openoffice.Office.Common/Security/Scripting"><prop oor:name="BlockUntrustedRefererLinks" oor:op="fuse"><value>true</value></prop></item>
<item oor:path="/org.openoffice.Office.Common/Security/Scripting"><prop oor:name="DisableMacrosExecution" oor:op="fuse"><value>true</value></prop></item>
</oor:items>
)";


// A copy of the folder's files and folders (links are left out: a profile holds none of its own).
bool copyFolder(const QString &from, const QString &to)
{
    if (!QDir().mkpath(to))
        return false;
    const QFileInfoList entries = QDir(from).entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System);
    for (const QFileInfo &entry : entries) {
        const QString target = to + QLatin1Char('/') + entry.fileName();
        if (entry.isSymLink())
            continue;
        if (entry.isDir() ? !copyFolder(entry.absoluteFilePath(), target) : !QFile::copy(entry.absoluteFilePath(), target))
            return false;
    }
    return true;
}

} // namespace

OfficeProfile::OfficeProfile(QString path, std::unique_ptr<QLockFile> lock) : m_path(std::move(path)), m_lock(std::move(lock)) {}
OfficeProfile::~OfficeProfile() = default;
OfficeProfile::OfficeProfile(OfficeProfile &&) noexcept = default;
OfficeProfile &OfficeProfile::operator=(OfficeProfile &&) noexcept = default;

QString OfficeProfile::sharedPath()
{
    return paths::cache() + QStringLiteral("/office/profile");
}

bool OfficeProfile::settle(const QString &profile)
{
    const QString folder = profile + QStringLiteral("/user");
    if (!QDir().mkpath(folder)) {
        qCWarning(lcPlatform) << "office: cannot make" << folder;
        return false;
    }
    const QString path = folder + QStringLiteral("/registrymodifications.xcu");
    const QString ours = QString::fromUtf8(profileSettings);
    QString text;
    if (QFile existing(path); existing.open(QIODevice::ReadOnly))
        text = QString::fromUtf8(existing.readAll());
    const qsizetype end = text.lastIndexOf(QStringLiteral("</oor:items>"));
    if (end < 0) {
        text = ours;
    } else {
        // The office writes the file again with what it changed itself: our items go back where they are missing
        // or were changed.
        QString missing;
        for (const QString &line : ours.split(QLatin1Char('\n')))
            if (line.startsWith(QStringLiteral("<item ")) && !text.contains(line))
                missing += line + QLatin1Char('\n');
        if (missing.isEmpty())
            return true;
        text.insert(end, missing);
    }
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(text.toUtf8()) < 0 || !file.commit()) {
        qCWarning(lcPlatform) << "office: cannot write" << path;
        return false;
    }
    return true;
}

std::optional<OfficeProfile> OfficeProfile::take(const QString &privateCopy)
{
    const QString shared = sharedPath();
    const QString parent = QFileInfo(shared).absolutePath();
    if (QDir().mkpath(parent)) {
        QFile::setPermissions(parent, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        auto lock = std::make_unique<QLockFile>(parent + QStringLiteral("/profile.lock"));
        // Only a holder that is gone frees the lock: a conversion may take many minutes.
        lock->setStaleLockTime(0);
        if (lock->tryLock(0)) {
            if (!settle(shared))
                return std::nullopt;
            return OfficeProfile(shared, std::move(lock));
        }
    } else {
        qCWarning(lcPlatform) << "office: cannot make" << parent << "; working in a new profile";
    }
    if (QFileInfo(shared).isDir() && !copyFolder(shared, privateCopy)) {
        qCWarning(lcPlatform) << "office: the profile could not be copied; working in a new one";
        QDir(privateCopy).removeRecursively();
    }
    if (!settle(privateCopy))
        return std::nullopt;
    return OfficeProfile(privateCopy, nullptr);
}

} // namespace platform
