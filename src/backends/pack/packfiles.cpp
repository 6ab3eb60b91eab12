/*
 * Hashes a file, downloads one with libcurl and unpacks a zip archive with libzip, as three
 * functions that do not call each other. download() drives a single curl transfer on the calling
 * thread: curl hands the body to writeBody() and the byte counts to noteProgress(), and both reach
 * the loop through a Transfer on its stack. unpack() takes the entries one by one and passes each
 * name through inside() before it touches the disk.
 */
#include "backends/pack/packfiles.h"

#include "backends/pack/logging.h"

#include <QDir>
#include <QFile>

#include <curl/curl.h>
#include <openssl/evp.h>
#include <zip.h>

#include <memory>

namespace PackFiles {

std::optional<QString> hash(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        qCWarning(lcPack) << "cannot read" << path << file.errorString();
        return std::nullopt;
    }
    std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> digest(EVP_MD_CTX_new(), EVP_MD_CTX_free);
    if (!digest || EVP_DigestInit_ex(digest.get(), EVP_sha256(), nullptr) != 1)
        return std::nullopt;
    QByteArray chunk(1 << 20, Qt::Uninitialized);
    for (;;) {
        // A read error partway gives no digest at all, not the digest of the part read so far.
        // Zero means the end; an empty file gets there at once and still has a digest.
        const qint64 count = file.read(chunk.data(), chunk.size());
        if (count < 0) {
            qCWarning(lcPack) << "cannot read" << path << file.errorString();
            return std::nullopt;
        }
        if (count == 0)
            break;
        EVP_DigestUpdate(digest.get(), chunk.constData(), size_t(count));
    }
    unsigned char value[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    if (EVP_DigestFinal_ex(digest.get(), value, &length) != 1)
        return std::nullopt;
    return QString::fromLatin1(QByteArray(reinterpret_cast<const char *>(value), int(length)).toHex());
}

namespace {

// What the curl callbacks and download() share during one transfer. It is declared there before
// the curl handles, so it outlives them.
struct Transfer {
    QFile *file = nullptr;
    bool writeFailed = false;
    curl_off_t received = 0;
    curl_off_t expected = 0;
};

// Curl calls this for each piece of the body. Returning fewer bytes than it gave makes it end the
// transfer with a write error.
size_t writeBody(char *data, size_t size, size_t count, void *opaque)
{
    auto *transfer = static_cast<Transfer *>(opaque);
    const qint64 total = qint64(size * count);
    if (transfer->file->write(data, total) != total) {
        transfer->writeFailed = true;
        return 0; // ends the transfer
    }
    return size_t(total);
}

// Only stores the counts, which download() reports at its own pace. A return other than 0 would
// abort the transfer.
int noteProgress(void *opaque, curl_off_t expected, curl_off_t received, curl_off_t, curl_off_t)
{
    auto *transfer = static_cast<Transfer *>(opaque);
    transfer->expected = expected;
    transfer->received = received;
    return 0;
}

} // namespace

Fetched download(const QUrl &url, const QString &file, const std::function<void(double)> &progress,
                 std::chrono::seconds limit)
{
    // Runs once, at the first call, and the outcome is kept: if it fails, later downloads fail as
    // well.
    static const bool ready = curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK;
    if (!ready || !(url.scheme() == u"https" || url.scheme() == u"http"))
        return Fetched::failed;
    QFile archive(file);
    // A file already there makes this fail and is left untouched, so the removal after a failed
    // transfer only takes a file made here.
    if (!archive.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
        qCWarning(lcPack) << "cannot create" << file << archive.errorString();
        return Fetched::failed;
    }
    archive.setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    Transfer transfer;
    transfer.file = &archive;
    std::unique_ptr<CURL, decltype(&curl_easy_cleanup)> easy(curl_easy_init(), curl_easy_cleanup);
    std::unique_ptr<CURLM, decltype(&curl_multi_cleanup)> multi(curl_multi_init(), curl_multi_cleanup);
    const QByteArray address = url.toEncoded();
    curl_easy_setopt(easy.get(), CURLOPT_URL, address.constData());
    curl_easy_setopt(easy.get(), CURLOPT_PROTOCOLS_STR, "http,https");
    // Redirects need their own limit because the scheme check above sees only the first address.
    curl_easy_setopt(easy.get(), CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(easy.get(), CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(easy.get(), CURLOPT_MAXREDIRS, 5L);
    curl_easy_setopt(easy.get(), CURLOPT_TIMEOUT, long(limit.count()));
    curl_easy_setopt(easy.get(), CURLOPT_CONNECTTIMEOUT, 30L);
    // A server that stalls (under 1 kB/s for a minute) ends the transfer before the overall limit.
    curl_easy_setopt(easy.get(), CURLOPT_LOW_SPEED_LIMIT, 1024L);
    curl_easy_setopt(easy.get(), CURLOPT_LOW_SPEED_TIME, 60L);
    curl_easy_setopt(easy.get(), CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(easy.get(), CURLOPT_WRITEFUNCTION, writeBody);
    curl_easy_setopt(easy.get(), CURLOPT_WRITEDATA, &transfer);
    curl_easy_setopt(easy.get(), CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(easy.get(), CURLOPT_XFERINFOFUNCTION, noteProgress);
    curl_easy_setopt(easy.get(), CURLOPT_XFERINFODATA, &transfer);
    curl_multi_add_handle(multi.get(), easy.get());

    CURLcode result = CURLE_OK;
    for (;;) {
        int running = 0;
        if (curl_multi_perform(multi.get(), &running) != CURLM_OK)
            break;
        if (running == 0) {
            int left = 0;
            // No running transfer means finished, not successful: the outcome is in the DONE
            // message.
            while (CURLMsg *message = curl_multi_info_read(multi.get(), &left)) {
                if (message->msg == CURLMSG_DONE)
                    result = message->data.result;
            }
            break;
        }
        // Wakes when data arrives; the progress is sampled every quarter second.
        using Clock = std::chrono::steady_clock;
        const auto tick = Clock::now() + std::chrono::milliseconds(250);
        // Data is moved on at each wake-up, but progress waits for the tick, so a fast server does
        // not cause a call for every packet.
        while (Clock::now() < tick) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(tick - Clock::now());
            // At least 1 ms: a remainder under a millisecond is cut to 0, and the poll would then
            // return at once and spin.
            curl_multi_poll(multi.get(), nullptr, 0, int(std::max<long long>(1, left.count())), nullptr);
            if (curl_multi_perform(multi.get(), &running) != CURLM_OK || running == 0)
                break;
        }
        // The outer loop collects the result and leaves, so the last progress call need not have
        // said 1.
        if (running == 0)
            continue;
        if (progress)
            progress(transfer.expected > 0 ? double(transfer.received) / double(transfer.expected) : 0.0);
    }
    long status = 0;
    curl_easy_getinfo(easy.get(), CURLINFO_RESPONSE_CODE, &status);
    curl_multi_remove_handle(multi.get(), easy.get());
    // QFile buffers its writes, so a full disk may show only here, after the writeBody() calls
    // have succeeded.
    const bool closed = archive.flush();
    archive.close();
    // Curl is not told to fail on HTTP errors: a 404 arrives as CURLE_OK with its error page in
    // the file, hence the test of the status.
    if (result != CURLE_OK || status != 200 || transfer.writeFailed || !closed) {
        qCWarning(lcPack) << "download of" << url.toDisplayString() << "failed:" << curl_easy_strerror(result)
                             << "status" << status;
        QFile::remove(file);
        return Fetched::failed;
    }
    return Fetched::done;
}

namespace {

// An entry's path inside the folder, or none when it would leave it.
std::optional<QString> inside(const QString &name)
{
    if (name.isEmpty() || name.startsWith(u'/') || name.contains(u'\\') || name.contains(QChar(0)))
        return std::nullopt;
    // Empty parts are dropped, so "a//b/" gives "a/b". A ".." is refused wherever it stands, even
    // in "a/../b", which would stay inside.
    const QStringList parts = name.split(u'/', Qt::SkipEmptyParts);
    if (parts.isEmpty())
        return std::nullopt;
    for (const QString &part : parts) {
        if (part == u"." || part == u"..")
            return std::nullopt;
    }
    return parts.join(u'/');
}

// The type bits of a Unix mode as zip archives carry it.
constexpr quint32 typeMask = 0170000;
constexpr quint32 linkType = 0120000;

// Write bits for group and others have no case here, so they are dropped whatever the mode: 0775
// gives the same result as 0755.
QFile::Permissions permissions(quint32 mode)
{
    QFile::Permissions result;
    if (mode & 0400)
        result |= QFile::ReadOwner | QFile::ReadUser;
    if (mode & 0200)
        result |= QFile::WriteOwner | QFile::WriteUser;
    if (mode & 0100)
        result |= QFile::ExeOwner | QFile::ExeUser;
    if (mode & 0040)
        result |= QFile::ReadGroup;
    if (mode & 0010)
        result |= QFile::ExeGroup;
    if (mode & 0004)
        result |= QFile::ReadOther;
    if (mode & 0001)
        result |= QFile::ExeOther;
    return result;
}

} // namespace

bool unpack(const QString &archive, const QString &folder, qint64 maximumBytes)
{
    int error = 0;
    std::unique_ptr<zip_t, decltype(&zip_discard)> zip(zip_open(QFile::encodeName(archive).constData(), ZIP_RDONLY,
                                                                &error),
                                                       zip_discard);
    if (!zip) {
        qCWarning(lcPack) << "not a zip archive:" << archive << error;
        return false;
    }
    const zip_int64_t count = zip_get_num_entries(zip.get(), 0);
    qint64 total = 0;
    QByteArray buffer(1 << 16, Qt::Uninitialized);
    // Entries are checked and written in one pass, so a false return can leave earlier entries in
    // the folder.
    for (zip_int64_t i = 0; i < count; ++i) {
        zip_stat_t stat;
        if (zip_stat_index(zip.get(), zip_uint64_t(i), 0, &stat) != 0)
            return false;
        const QString name = QString::fromUtf8(stat.name);
        const std::optional<QString> path = inside(name);
        if (!path) {
            qCWarning(lcPack) << "archive entry outside its folder refused:" << name;
            return false;
        }
        zip_uint8_t system = 0;
        zip_uint32_t attributes = 0;
        quint32 mode = 0644;
        if (zip_file_get_external_attributes(zip.get(), zip_uint64_t(i), 0, &system, &attributes) == 0
            && system == ZIP_OPSYS_UNIX) {
            // The upper half of the attributes is the Unix mode: 0x81ED0000 gives 0x81ED, which is
            // 0100755, a regular file with permissions 0755.
            const quint32 unixMode = attributes >> 16;
            if ((unixMode & typeMask) == linkType) {
                qCWarning(lcPack) << "archive entry that is a link refused:" << name;
                return false;
            }
            // A mode without permission bits keeps the default 0644.
            if (unixMode & 0777)
                mode = unixMode & 0777;
        }
        const QString target = folder + u'/' + *path;
        // Tested on the entry's name, since inside() drops the closing slash. A folder's own mode
        // is not applied.
        if (name.endsWith(u'/')) {
            if (!QDir().mkpath(target))
                return false;
            continue;
        }
        const QString parent = target.left(target.lastIndexOf(u'/'));
        if (!QDir().mkpath(parent))
            return false;
        // Created exclusively: an entry never writes through a name that is already there (a link among them).
        QFile out(target);
        if (!out.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
            qCWarning(lcPack) << "cannot unpack" << name << out.errorString();
            return false;
        }
        std::unique_ptr<zip_file_t, decltype(&zip_fclose)> entry(zip_fopen_index(zip.get(), zip_uint64_t(i), 0),
                                                                 zip_fclose);
        bool fine = bool(entry);
        while (fine) {
            const zip_int64_t n = zip_fread(entry.get(), buffer.data(), zip_uint64_t(buffer.size()));
            if (n == 0)
                break;
            // Counts the bytes really unpacked, over all entries, and tests them before the write,
            // so no more than maximumBytes reach the disk. With a limit of 100000 and full chunks,
            // the first 65536 bytes are written; the second chunk makes 131072 and ends the
            // unpacking.
            total += n;
            if (n < 0 || total > maximumBytes || out.write(buffer.constData(), n) != n) {
                fine = false;
                break;
            }
        }
        // The call stands before "&& fine" so that it runs even after a failure, while an earlier
        // failure is still kept.
        fine = out.flush() && fine;
        out.close();
        // The archive's permission bits, without set-id ones and without write for others.
        fine = out.setPermissions(permissions(mode & 0755)) && fine;
        if (!fine) {
            qCWarning(lcPack) << "cannot unpack" << name << "from" << archive;
            return false;
        }
    }
    return true;
}

} // namespace PackFiles
