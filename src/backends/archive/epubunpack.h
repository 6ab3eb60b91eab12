#pragma once

#include <QString>

// Unpacking a ZIP archive (an EPUB book) into a folder of ours, entry by entry, with every entry kept inside
// that folder: names with a ".." part, absolute names and symbolic links are left out, no entry replaces
// another, and the whole is limited in size so that a crafted archive cannot fill the disk.
namespace EpubUnpack {

// The most that one archive unpacks to (ten times the largest illustrated books; the folder is in the
// runtime folder, which is memory on most desktops), and the most entries it may have.
inline constexpr qint64 largestTotal = qint64(512) * 1024 * 1024;
inline constexpr qint64 mostEntries = 100000;
// The largest entry that is unpacked: a chapter or any other text of the book (XHTML, HTML, XML, the package
// and its index), and any other entry (a picture, a font). A larger one is left out, unpacked no further.
inline constexpr qint64 largestText = qint64(8) << 20;
inline constexpr qint64 largestEntry = qint64(64) << 20;

// Unpacks the archive at `archive` into the existing empty folder `folder`. False when the file is no ZIP
// archive, an entry cannot be read or written, or the limits are passed (what was written stays for the
// caller to remove with the folder). Entries past their size are left out (logged), the rest unpacked.
bool unpack(const QString &archive, const QString &folder);

// Whether an entry name is one that may be written under the folder: relative, without "." or ".." parts.
bool isSafeName(const QString &name);

} // namespace EpubUnpack
