/*
 * Unpacks a ZIP archive into a folder one entry at a time, within limits on the number of entries,
 * the size of each and the total. An entry with an unwanted name, type or size, or whose path is
 * already taken, is logged and left out, and the rest goes on. A failure to read or write, or too
 * large a total, ends the work with false, and what was written until then stays in the folder.
 * Sizes are counted from the bytes read, not from what the archive declares.
 */
#include "backends/archive/epubunpack.h"

#include "backends/archive/logging.h"

#include <QDir>
#include <QFile>

#include <zip.h>

#include <memory>

namespace EpubUnpack {

namespace {

// The file type bits of a Unix mode in the external attributes of an entry made on a Unix system.
constexpr quint32 typeMask = 0170000;
constexpr quint32 regularFile = 0100000;
constexpr quint32 directory = 0040000;

struct ArchiveCloser {
    // Discarding closes the archive without writing anything back, which suits one opened only for
    // reading.
    void operator()(zip_t *archive) const { zip_discard(archive); }
};
struct EntryCloser {
    void operator()(zip_file_t *entry) const { zip_fclose(entry); }
};

// Whether the entry is a plain file or folder: an entry whose Unix mode says link, device or pipe is not.
bool isPlainEntry(zip_t *archive, zip_uint64_t index)
{
    zip_uint8_t system = 0;
    zip_uint32_t attributes = 0;
    if (zip_file_get_external_attributes(archive, index, 0, &system, &attributes) != 0)
        return false;
    if (system != ZIP_OPSYS_UNIX)
        return true;
    // The Unix mode is the upper 16 bits. A link with mode 0120777 gives type 0120000 and is
    // refused; 0100644 gives regularFile; a mode without type bits gives 0 and passes.
    const quint32 type = (attributes >> 16) & typeMask;
    return type == 0 || type == regularFile || type == directory;
}

// Picks the limit by the name's ending, whatever its case: "Chapter.XHTML" gets largestText,
// "cover.jpg" gets largestEntry.
qint64 largestOf(const QString &name)
{
    const QString lower = name.toLower();
    for (const char *text : {".xhtml", ".html", ".htm", ".xml", ".opf", ".ncx", ".css"})
        if (lower.endsWith(QLatin1String(text)))
            return largestText;
    return largestEntry;
}

} // namespace

bool isSafeName(const QString &name)
{
    if (name.isEmpty() || name.startsWith(u'/') || name.contains(u'\\') || name.contains(QChar(0)))
        return false;
    if (name.size() >= 2 && name[1] == u':') // a drive letter
        return false;
    // Whole parts are compared, so "a..b" passes and "a/../b" does not. Empty parts are skipped,
    // which lets a folder's closing slash through: "images/" has the one part "images".
    const QStringList parts = name.split(u'/', Qt::SkipEmptyParts);
    for (const QString &part : parts) {
        if (part == QLatin1String("..") || part == QLatin1String("."))
            return false;
    }
    return !parts.isEmpty();
}

bool unpack(const QString &archivePath, const QString &folder)
{
    int error = 0;
    std::unique_ptr<zip_t, ArchiveCloser> archive(zip_open(QFile::encodeName(archivePath).constData(), ZIP_RDONLY, &error));
    if (!archive) {
        qCWarning(lcArchive) << "epub: not a ZIP archive:" << archivePath << "error" << error;
        return false;
    }
    const zip_int64_t count = zip_get_num_entries(archive.get(), 0);
    if (count < 0 || count > mostEntries) {
        qCWarning(lcArchive) << "epub: too many entries in" << archivePath;
        return false;
    }
    const QDir root(folder);
    qint64 total = 0;
    QByteArray buffer(1 << 16, Qt::Uninitialized);
    for (zip_int64_t i = 0; i < count; ++i) {
        const char *rawName = zip_get_name(archive.get(), zip_uint64_t(i), ZIP_FL_ENC_GUESS);
        if (!rawName)
            return false;
        const QString name = QString::fromUtf8(rawName);
        if (!isSafeName(name) || !isPlainEntry(archive.get(), zip_uint64_t(i))) {
            qCWarning(lcArchive) << "epub: left out the entry" << name;
            continue;
        }
        const QString target = root.filePath(name);
        // ZIP marks a folder by the closing slash; there is no data to read.
        if (name.endsWith(u'/')) {
            if (!root.mkpath(name))
                return false;
            continue;
        }
        // An archive need not list a folder before its files, so "text/ch1.xhtml" makes "text"
        // itself.
        const QString parent = name.contains(u'/') ? name.left(name.lastIndexOf(u'/')) : QString();
        if (!parent.isEmpty() && !root.mkpath(parent))
            return false;
        // NewOnly: an entry never replaces one written before it, nor anything else that is there.
        QFile out(target);
        if (!out.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
            qCWarning(lcArchive) << "epub: left out the repeated entry" << name;
            continue;
        }
        std::unique_ptr<zip_file_t, EntryCloser> entry(zip_fopen_index(archive.get(), zip_uint64_t(i), 0));
        if (!entry) {
            qCWarning(lcArchive) << "epub: cannot read the entry" << name;
            return false;
        }
        const qint64 largest = largestOf(name);
        qint64 written = 0;
        bool tooLarge = false;
        for (;;) {
            const zip_int64_t read = zip_fread(entry.get(), buffer.data(), zip_uint64_t(buffer.size()));
            if (read < 0) {
                qCWarning(lcArchive) << "epub: cannot read the entry" << name;
                return false;
            }
            if (read == 0)
                break;
            written += read;
            // Checked before the write, so the file cannot grow past its limit. With a limit of
            // 100,000 bytes and full reads of 65,536, the second read brings 131,072 and stops the
            // entry.
            if (written > largest) {
                tooLarge = true;
                break;
            }
            // Blocks already written for an entry that is later dropped stay counted.
            total += read;
            if (total > largestTotal) {
                qCWarning(lcArchive) << "epub: unpacks to more than" << largestTotal << "bytes:" << archivePath;
                return false;
            }
            if (out.write(buffer.constData(), read) != read) {
                qCWarning(lcArchive) << "epub: cannot write" << name << out.errorString();
                return false;
            }
        }
        if (tooLarge) {
            qCWarning(lcArchive) << "epub: left out the entry" << name << "of more than" << largest << "bytes";
            out.close();
            out.remove();
            continue;
        }
        // QFile buffers its writes, so a full disk may show only now; closing in the destructor
        // would not report it.
        if (!out.flush()) {
            qCWarning(lcArchive) << "epub: cannot write" << name << out.errorString();
            return false;
        }
    }
    return true;
}

} // namespace EpubUnpack
