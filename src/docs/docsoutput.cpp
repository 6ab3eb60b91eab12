/*
 * Writes output files through a pending file beside the destination, which is not opened for
 * writing itself. One rule, refusal, is asked before drawing, when a File is made and again when
 * commit replaces a file. A File takes one of two ways, fixed in its constructor: a new name goes
 * through PendingOutput, an existing file through a uniquely named neighbour that is renamed over
 * it. An empty m_path marks a File that was refused or is already committed.
 */
#include "docs/docsoutput.h"

#include "docs/logging.h"
#include "platform/fileclaims.h"
#include "platform/pendingoutput.h"

#include <QFile>
#include <QFileInfo>
#include <QImageWriter>

#include <cstdio>

namespace DocsOutput {

namespace {

bool g_replacing = false;

// Why `path` may not be written, or empty when it may (in a folder that can be written, and absent, or a
// regular file and replacing).
QString refusal(const QString &path, bool *exists)
{
    const QFileInfo info(path);
    *exists = false;
    // Asked first, because exists() and isFile() look through a link: a dangling one would pass as
    // absent, one to a file as regular.
    if (info.isSymLink())
        return QStringLiteral("it is a symbolic link, which is not followed");
    const QFileInfo folder(info.absolutePath());
    if (!folder.isDir())
        return QStringLiteral("its folder does not exist");
    if (!folder.isWritable())
        return QStringLiteral("its folder cannot be written");
    if (!info.exists())
        return {};
    if (!info.isFile())
        return QStringLiteral("it is not a regular file");
    *exists = true;
    if (!g_replacing)
        return QStringLiteral("it exists (--replace replaces it)");
    return {};
}

} // namespace

void refuse(const QString &path, const QString &reason)
{
    qCWarning(lcDocs) << "not written:" << path << reason;
    std::fprintf(stderr, "could not write %s: %s\n", qPrintable(path), qPrintable(reason));
}

bool mayWrite(const QString &destination)
{
    bool exists = false;
    const QString reason = refusal(destination, &exists);
    if (reason.isEmpty())
        return true;
    refuse(destination, reason);
    return false;
}

void setReplacing(bool replacing)
{
    g_replacing = replacing;
}

bool replacing()
{
    return g_replacing;
}

File::File(QString destination) : m_destination(std::move(destination))
{
    bool exists = false;
    if (const QString reason = refusal(m_destination, &exists); !reason.isEmpty()) {
        refuse(m_destination, reason);
        return;
    }
    m_replace = exists;
    if (!m_replace) {
        m_new = std::make_unique<PendingOutput>(m_destination);
        if (m_new->isValid())
            m_path = m_new->path();
        else
            refuse(m_destination, QStringLiteral("no file can be made beside it"));
        return;
    }
    // The neighbour shares the destination's folder, so the rename stays within one file system,
    // and it keeps the ending: for shot.png the name starts with shot.png.sb- and ends in .png.
    const QString suffix = QFileInfo(m_destination).suffix();
    if (const std::optional<QString> made = platform::fileclaims::createUnique(
            m_destination + QStringLiteral(".sb-"), suffix.isEmpty() ? QString() : QLatin1Char('.') + suffix))
        m_path = *made;
    else
        refuse(m_destination, QStringLiteral("no file can be made beside it"));
}

File::~File()
{
    // Covers the replacing way; a new file's pending output belongs to m_new.
    if (m_replace && !m_path.isEmpty())
        QFile::remove(m_path);
}

bool File::commit()
{
    if (m_path.isEmpty())
        return false;
    if (!m_replace) {
        if (m_new->commit()) {
            m_path.clear();
            return true;
        }
        refuse(m_destination, QStringLiteral("it could not be put in place (nothing was written, or a file appeared there)"));
        return false;
    }
    // Time has passed since the constructor: the destination may have become a link or a folder,
    // so the rule is applied anew.
    bool exists = false;
    const QString reason = refusal(m_destination, &exists);
    if (!reason.isEmpty() || QFileInfo(m_path).size() == 0) {
        refuse(m_destination, reason.isEmpty() ? QStringLiteral("nothing was written") : reason);
        return false;
    }
    // The replaced file's permissions carry over, as an editor saving it would keep them.
    QFile::setPermissions(m_path, QFileInfo(m_destination).permissions());
    // rename swaps the name in one step, so a reader finds either the old file or the new one.
    if (std::rename(QFile::encodeName(m_path).constData(), QFile::encodeName(m_destination).constData()) != 0) {
        refuse(m_destination, QStringLiteral("it could not be replaced"));
        return false;
    }
    m_path.clear();
    return true;
}

bool writeImage(const QImage &image, const QString &path, const char *format, int quality)
{
    File file(path);
    if (!file.isValid())
        return false;
    QFile out(file.path());
    QImageWriter writer(&out, format);
    writer.setQuality(quality);
    // The last of the bytes leave the file's buffer on flush: a full disk shows there, not in write().
    if (!out.open(QIODevice::WriteOnly) || !writer.write(image) || !out.flush()) {
        // The writer's error stays UnknownError when opening or flushing failed, and then the
        // file's own error gives the reason. Returning here lets the destructor of `file` drop
        // what was written.
        refuse(path, writer.error() != QImageWriter::UnknownError ? writer.errorString() : out.errorString());
        return false;
    }
    out.close();
    return file.commit();
}

} // namespace DocsOutput
