/*
 * Asks statx for both times in one call and converts the chosen one to nanoseconds: 2 s and 5 ns
 * give 2000000005.
 */
#include "platform/filedates.h"

#include <QFile>

#include <fcntl.h>
#include <sys/stat.h>

namespace platform::filedates {

std::optional<qint64> added(const QString &path)
{
    struct statx st {};
    if (::statx(AT_FDCWD, QFile::encodeName(path).constData(), AT_SYMLINK_NOFOLLOW, STATX_BTIME | STATX_MTIME, &st) != 0)
        return std::nullopt;
    // The call can succeed without a birth time; the mask tells which fields were filled.
    if (st.stx_mask & STATX_BTIME)
        return qint64(st.stx_btime.tv_sec) * 1000000000 + st.stx_btime.tv_nsec;
    if (st.stx_mask & STATX_MTIME)
        return qint64(st.stx_mtime.tv_sec) * 1000000000 + st.stx_mtime.tv_nsec;
    return std::nullopt;
}

} // namespace platform::filedates
