#pragma once

#include <QString>
#include <QtGlobal>

#include <optional>

namespace platform::filedates {

// When the entry came into its folder, in nanoseconds since the epoch; the entry itself, never a symbolic
// link's target. Linux keeps no "date added"; the inode's birth time is the closest: a file copied or
// saved into the folder is born there, and later edits do not move it. Without a birth time, the
// modification time; none when the entry cannot be read.
std::optional<qint64> added(const QString &path);

} // namespace platform::filedates
