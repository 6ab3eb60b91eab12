/*
 * Gives a conversion its scratch folder, lets the office suite export into a subfolder of it and
 * puts the results under their final names. The paths runOffice() returns lie inside the
 * OfficeTemp passed to it, so they must be placed before that object goes. Failures come back as
 * false, an empty list or nothing, and the caller stops there.
 */
#include "convert/officetemp.h"

#include "convert/logging.h"
#include "platform/pendingoutput.h"
#include "platform/fileclaims.h"
#include "platform/leftovers.h"
#include "platform/officesuite.h"
#include "platform/paths.h"
#include "platform/registry.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <QFileInfo>
#include <QUuid>


OfficeTemp::OfficeTemp(const QString &prefix)
{
    // In this process's work folder, which the next process tidies should this one be killed half way.
    const QString own = platform::leftovers::workFolder();
    const QString path = (own.isEmpty() ? platform::paths::privateTemp() : own) + QLatin1Char('/') + prefix
        + QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
    // mkdir() makes only the last level, so the parent must exist. On failure m_path stays empty,
    // which valid(), folder() and the destructor take as no folder.
    if (QDir().mkdir(path))
        m_path = path;
    else
        qCWarning(lcConvert) << "cannot make the temporary folder" << path;
}

OfficeTemp::~OfficeTemp()
{
    if (!m_path.isEmpty())
        QDir(m_path).removeRecursively();
}

std::optional<QString> OfficeTemp::folder(const QString &name) const
{
    if (m_path.isEmpty())
        return std::nullopt;
    const QString path = m_path + QLatin1Char('/') + name;
    // mkdir() also fails when the folder exists, so a name works once per object.
    return QDir().mkdir(path) ? std::optional(path) : std::nullopt;
}

bool makeOutputFolder(const QString &path)
{
    const QFileInfo info(path);
    // Hidden entries count: a folder holding just a dotfile is not empty. An empty one is used as
    // it stands, without the claim made below for a new one.
    if (info.isDir() && !info.isSymLink() && QDir(path).isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System))
        return true;
    // A name reserved as an empty file becomes the folder.
    if (info.exists() && platform::fileclaims::isFree(path) && !QFile::remove(path))
        return false;
    if (!QDir().mkdir(path)) {
        qCWarning(lcConvert) << "cannot make the folder" << path;
        return false;
    }
    platform::fileclaims::own(path, platform::fileclaims::Made::claimedFolder);
    return true;
}

bool placeFile(const QString &from, const QString &to)
{
    if (!platform::fileclaims::isFree(to)) {
        qCWarning(lcConvert) << "will not replace" << to;
        return false;
    }
    // A rename onto the reserved name, or to the absent one without replacing what may appear there
    // meanwhile; where that fails (between file systems), a copy.
    if (platform::fileclaims::moveIntoFree(from, to))
        return true;
    QFile in(from);
    PendingOutput out(to);
    QFile pending(out.path());
    if (!out.isValid() || !in.open(QIODevice::ReadOnly) || !pending.open(QIODevice::WriteOnly)) {
        qCWarning(lcConvert) << "cannot copy" << from << "to" << to;
        return false;
    }
    while (!in.atEnd()) {
        const QByteArray chunk = in.read(1 << 20);
        // An empty chunk is a failure only together with a read error; a short write always is. A
        // file of 2.5 MiB takes three reads: 1, 1 and 0.5 MiB.
        if ((chunk.isEmpty() && in.error() != QFileDevice::NoError) || pending.write(chunk) != chunk.size()) {
            qCWarning(lcConvert) << "cannot copy" << from << "to" << to;
            return false;
        }
    }
    // Writes are buffered, so a full disk may show only here; close() returns no result, and
    // commit() must not follow lost data.
    if (!pending.flush()) {
        qCWarning(lcConvert) << "cannot copy" << from << "to" << to << ":" << pending.errorString();
        return false;
    }
    pending.close();
    if (!out.commit()) {
        qCWarning(lcConvert) << "cannot write" << to;
        return false;
    }
    return true;
}

bool isFreeFolder(const QString &path)
{
    const QFileInfo info(path);
    if (!info.exists())
        return true;
    // An empty file gives false here, so a caller that accepts one as a reservation must also ask
    // fileclaims::isFree().
    return info.isDir() && !info.isSymLink() && QDir(path).isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
}

QStringList runOffice(const OfficeTemp &temp, const QString &name, const QString &source, const QString &filter,
                      const QString &importFilter)
{
    platform::OfficeSuite *suite = platform::serviceIfInstalled<platform::OfficeSuite>();
    if (!suite) {
        qCWarning(lcConvert) << "no office suite for" << source;
        return {};
    }
    const std::optional<QString> folder = temp.folder(name);
    if (!folder)
        return {};
    const QStringList made = suite->convert(QFileInfo(source).absoluteFilePath(), filter, *folder, importFilter);
    if (made.isEmpty())
        qCWarning(lcConvert) << "the office suite made nothing of" << source << "with" << filter;
    return made;
}
