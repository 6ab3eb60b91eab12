#include "drop/naming.h"

#include "platform/pendingoutput.h"
#include "drop/givennames.h"
#include "drop/logging.h"
#include "platform/fileclaims.h"
#include "platform/leftovers.h"
#include "platform/paths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QUuid>

#include <mutex>

namespace DropNaming {

QString outputFolder(const QString &file, const std::optional<QString> &into)
{
    if (into)
        return *into;
    // A file reached through a link (a name that is not UTF-8) has its outputs beside the file as given.
    return GivenNames::folderOf(file).value_or(QFileInfo(file).absolutePath());
}

QString baseName(const QString &file)
{
    const QString name = QFileInfo(file).fileName();
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    return dot > 0 ? name.left(dot) : name;
}

namespace {

std::mutex &writingLock()
{
    static std::mutex lock;
    return lock;
}

std::optional<QString> &writingPath()
{
    static std::optional<QString> path;
    return path;
}

// Every name claimed in this process and not yet finished or given up: the only entries abandon() removes.
QSet<QString> &claimedPaths()
{
    static QSet<QString> paths;
    return paths;
}

// The name in `folder` for `name`, then the suffix, the number (from 2 on) and the extension; `name` is
// shortened first where the whole would pass the folder's name limit.
QString candidate(const QString &folder, const QString &name, const QString &suffix, int number,
                  const QString &extension, qsizetype limit)
{
    QString tail = suffix;
    if (number > 1)
        tail += QLatin1Char(' ') + QString::number(number);
    if (!extension.isEmpty())
        tail += QLatin1Char('.') + extension;
    const QString start = platform::fileclaims::fitName(name, tail, limit);
    return QDir(folder).filePath((start.isEmpty() ? name : start) + tail);
}

} // namespace

QString destination(const QString &name, const std::optional<QString> &suffix, const QString &extension,
                    const QString &folder)
{
    return destination(name, suffix, extension, folder, extension.isEmpty());
}

QString destination(const QString &name, const std::optional<QString> &suffix, const QString &extension,
                    const QString &folder, bool isFolder)
{
    const QString after = suffix ? QStringLiteral(" (") + *suffix + QLatin1Char(')') : QString();
    const qsizetype limit = platform::fileclaims::nameLimit(folder);
    QString path = candidate(folder, name, after, 1, extension, limit);
    for (int number = 2;; ++number) {
        const platform::fileclaims::Claim claim = platform::fileclaims::claim(path, isFolder);
        if (claim == platform::fileclaims::Claim::claimed) {
            // Should this process be killed before the output is made, the next one removes the name.
            platform::leftovers::note(path, isFolder ? platform::leftovers::Kind::claimedFolder
                                                     : platform::leftovers::Kind::claimedFile);
            const std::lock_guard guard(writingLock());
            claimedPaths().insert(path);
            writingPath() = path;
            return path;
        }
        if (claim == platform::fileclaims::Claim::failed) {
            qCWarning(lcDrop) << "no output can be made in" << folder;
            return candidate(folder, name, after, 1, extension, limit);
        }
        path = candidate(folder, name, after, number, extension, limit);
    }
}

std::optional<QString> writing()
{
    const std::lock_guard guard(writingLock());
    return writingPath();
}

void finished(const QString &path)
{
    // Complete: whatever stands at the name now is the output (a folder of outputs, or a file written in place)
    // and is never taken for a leftover.
    platform::leftovers::settle(path);
    const std::lock_guard guard(writingLock());
    claimedPaths().remove(path);
    if (writingPath() == path)
        writingPath().reset();
}

void abandon(const QString &path)
{
    bool ours = false;
    {
        const std::lock_guard guard(writingLock());
        ours = claimedPaths().remove(path);
        if (writingPath() == path)
            writingPath().reset();
    }
    if (ours) {
        // No longer ours once released: a file that takes the name later is never a leftover of this process.
        platform::leftovers::settle(path);
        platform::fileclaims::release(path);
        platform::fileclaims::releaseBeside(path);
    }
}

Output::~Output()
{
    if (!m_settled)
        abandon(m_path);
}

std::optional<QString> Output::keep(bool made)
{
    m_settled = true;
    if (!made) {
        abandon(m_path);
        return std::nullopt;
    }
    finished(m_path);
    return m_path;
}

bool write(const QByteArray &bytes, const QString &destination)
{
    PendingOutput pending(destination);
    if (!pending.isValid())
        return false;
    QFile file(pending.path());
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.flush()) {
        qCWarning(lcDrop) << "cannot write" << destination << ":" << file.errorString();
        return false;
    }
    file.close();
    if (file.error() != QFileDevice::NoError) {
        qCWarning(lcDrop) << "cannot finish" << destination << ":" << file.errorString();
        return false;
    }
    return pending.commit();
}

namespace {

std::mutex &scratchLock()
{
    static std::mutex lock;
    return lock;
}

QSet<QString> &scratchPaths()
{
    static QSet<QString> paths;
    return paths;
}

void removeEntry(const QString &path)
{
    const QFileInfo info(path);
    if (info.isDir() && !info.isSymLink())
        QDir(path).removeRecursively();
    else if (info.exists() || info.isSymLink())
        QFile::remove(path);
}

} // namespace

namespace {

// This process's own work folder, which the next process tidies should this one be killed.
QString scratchFolder()
{
    const QString own = platform::leftovers::workFolder();
    return own.isEmpty() ? platform::paths::privateTemp() : own;
}

} // namespace

Scratch::Scratch(const QString &extension)
    : m_path(scratchFolder() + QStringLiteral("/ondrel-") + QUuid::createUuid().toString(QUuid::WithoutBraces)
             + QLatin1Char('.') + extension)
{
    const std::lock_guard guard(scratchLock());
    scratchPaths().insert(m_path);
}

Scratch::~Scratch()
{
    const std::lock_guard guard(scratchLock());
    removeEntry(m_path);
    scratchPaths().remove(m_path);
}

void removeScratch()
{
    const std::lock_guard guard(scratchLock());
    for (const QString &path : std::as_const(scratchPaths()))
        removeEntry(path);
}

void removeWithLeftovers(const QString &path)
{
    platform::fileclaims::release(path);
    platform::fileclaims::releaseBeside(path);
}

} // namespace DropNaming
