#include "backends/archive/archive.h"

#include "backends/archive/logging.h"
#include "platform/fileclaims.h"
#include "platform/fileentries.h"
#include "platform/filemoves.h"
#include "platform/leftovers.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>

#include <zip.h>

#include <cstdio>

namespace Archive {

namespace {

class Writer final {
public:
    explicit Writer(zip_t *archive) : m_archive(archive) {}

    // Adds the entry at `path` under `name`; folders with everything in them.
    bool add(const QString &path, const QString &name)
    {
        using Kind = platform::fileentries::Entry::Kind;
        const std::optional<platform::fileentries::Entry> found = platform::fileentries::entry(path);
        if (!found) {
            qCWarning(lcArchive) << "cannot read" << path << "for the archive";
            return false;
        }
        const QByteArray entry = name.toUtf8();
        zip_int64_t index = -1;
        switch (found->kind) {
        case Kind::link: {
            // The link itself: its target as the entry's data, marked as a link by its mode.
            m_keep.append(found->linkTarget);
            zip_source_t *source = zip_source_buffer(m_archive, m_keep.last().constData(), zip_uint64_t(m_keep.last().size()), 0);
            if (!source || (index = zip_file_add(m_archive, entry.constData(), source, ZIP_FL_ENC_UTF_8)) < 0) {
                zip_source_free(source);
                return fail(path);
            }
            break;
        }
        case Kind::folder: {
            if ((index = zip_dir_add(m_archive, entry.constData(), ZIP_FL_ENC_UTF_8)) < 0)
                return fail(path);
            keepAttributes(index, *found);
            const QFileInfoList children = QDir(path).entryInfoList(
                QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
            for (const QFileInfo &child : children)
                if (!add(child.filePath(), name + QLatin1Char('/') + child.fileName()))
                    return false;
            return true;
        }
        case Kind::file: {
            const QByteArray local = QFile::encodeName(path);
            zip_source_t *source = zip_source_file(m_archive, local.constData(), 0, -1);
            if (!source || (index = zip_file_add(m_archive, entry.constData(), source, ZIP_FL_ENC_UTF_8)) < 0) {
                zip_source_free(source);
                return fail(path);
            }
            break;
        }
        case Kind::other:
            // Sockets, pipes and devices have no content to keep.
            qCWarning(lcArchive) << "left out of the archive, not a file, folder or link:" << path;
            return true;
        }
        keepAttributes(index, *found);
        return true;
    }

private:
    void keepAttributes(zip_int64_t index, const platform::fileentries::Entry &entry)
    {
        zip_file_set_external_attributes(m_archive, zip_uint64_t(index), 0, ZIP_OPSYS_UNIX, entry.mode << 16);
        zip_file_set_mtime(m_archive, zip_uint64_t(index), time_t(entry.modified), 0);
    }

    bool fail(const QString &path)
    {
        qCWarning(lcArchive) << "cannot add" << path << "to the archive:" << zip_strerror(m_archive);
        return false;
    }

    zip_t *m_archive;
    QList<QByteArray> m_keep; // link targets, alive until the archive is written
};

// The names of the entries: see zip().
QStringList entryNames(const QStringList &paths)
{
    QStringList names;
    const QString first = QFileInfo(paths.first()).absolutePath();
    const bool together = std::all_of(paths.begin(), paths.end(), [&](const QString &p) { return QFileInfo(p).absolutePath() == first; });
    QSet<QString> used;
    for (const QString &path : paths) {
        const QString own = QFileInfo(path).fileName();
        QString name = own;
        for (int n = 2; !together && used.contains(name); ++n)
            name = platform::filemoves::numberedName(own, n);
        used.insert(name);
        names << name;
    }
    return names;
}

} // namespace

bool zip(const QStringList &paths, const QString &destination)
{
    if (paths.isEmpty())
        return false;
    // libzip writes the archive to its name + "." + six characters first: room is left for them.
    const std::optional<QString> pending = platform::fileclaims::createBeside(destination, 7);
    if (!pending)
        return false;
    const QString writing = *pending;
    platform::leftovers::note(writing, platform::leftovers::Kind::pending);
    int error = 0;
    zip_t *archive = zip_open(QFile::encodeName(writing).constData(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    if (!archive) {
        qCWarning(lcArchive) << "cannot start the archive" << writing << "error" << error;
        platform::fileclaims::release(writing);
        return false;
    }
    Writer writer(archive);
    const QStringList names = entryNames(paths);
    bool ok = true;
    for (qsizetype i = 0; ok && i < paths.size(); ++i)
        ok = writer.add(paths[i], names[i]);
    if (!ok) {
        zip_discard(archive);
        platform::fileclaims::release(writing);
        return false;
    }
    if (zip_close(archive) != 0) {
        qCWarning(lcArchive) << "the archive could not be written:" << zip_strerror(archive);
        zip_discard(archive);
        platform::fileclaims::release(writing);
        return false;
    }
    // The finished archive takes the claimed, empty destination's place in one step, with the mode of a new
    // file (libzip keeps the private mode of the file it replaced); a destination that was filled meanwhile
    // stays.
    platform::fileclaims::own(writing, platform::fileclaims::Made::pending);
    if (!platform::fileclaims::giveNewFileMode(writing) || !platform::fileclaims::moveIntoFree(writing, destination)) {
        qCWarning(lcArchive) << "the archive could not be moved into place:" << destination;
        platform::fileclaims::release(writing);
        return false;
    }
    return true;
}

} // namespace Archive
