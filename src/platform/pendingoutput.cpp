/*
 * Writes an output under a temporary name and moves it to its destination only when it is
 * complete. The constructor reserves the pending file, the caller fills path(), and commit()
 * checks and moves it; without a commit the destructor releases it. An empty m_path marks an
 * object that never got a file, and m_committed keeps cleanup away from a file already handed
 * over.
 */
#include "platform/pendingoutput.h"

#include "platform/logging.h"
#include "platform/fileclaims.h"
#include "platform/leftovers.h"

#include <QFile>
#include <QFileInfo>

bool PendingOutput::isFree(const QString &destination)
{
    return platform::fileclaims::isFree(destination);
}

PendingOutput::PendingOutput(QString destination) : m_destination(std::move(destination))
{
    if (!isFree(m_destination)) {
        qCWarning(lcPlatform) << "not writing" << m_destination << "(it holds data)";
        return;
    }
    if (const std::optional<QString> path = platform::fileclaims::createBeside(m_destination)) {
        m_path = *path;
        platform::leftovers::note(m_path, platform::leftovers::Kind::pending);
    }
}

PendingOutput::~PendingOutput()
{
    discard();
}

void PendingOutput::discard()
{
    if (!m_committed && !m_path.isEmpty())
        platform::fileclaims::release(m_path);
}

bool PendingOutput::writeAll(const QByteArray &bytes, const QString &destination, Empty empty)
{
    PendingOutput pending(destination);
    if (!pending.isValid())
        return false;
    QFile file(pending.path());
    // The flush matters: QFile buffers writes, so a full disk may show only here, and it must show
    // before the commit.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size() || !file.flush()) {
        qCWarning(lcPlatform) << "cannot write" << destination << file.errorString();
        return false;
    }
    file.close();
    return pending.commit(empty);
}

bool PendingOutput::commit(Empty empty)
{
    if (m_path.isEmpty() || m_committed)
        return false;
    const QFileInfo written(m_path);
    if (!written.isFile() || (written.size() == 0 && empty == Empty::isNoOutput)) {
        qCWarning(lcPlatform) << "nothing was written for" << m_destination;
        discard();
        return false;
    }
    // The mode is set before the move, so the output never appears at its destination with the
    // private mode of the pending file.
    if (!platform::fileclaims::giveNewFileMode(m_path) || !platform::fileclaims::moveIntoFree(m_path, m_destination)) {
        discard();
        return false;
    }
    m_committed = true;
    return true;
}
