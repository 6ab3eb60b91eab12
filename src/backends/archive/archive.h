#pragma once

#include <QString>
#include <QStringList>

// Packing files and folders into a zip archive, in process (libzip): no archiver program, so no name can be
// read as one of its options.
namespace Archive {

// Packs the files and folders (at least one) into a new archive at `destination`, an empty file that the
// caller has claimed. One entry keeps its own name (a folder with its contents under it); several from one
// folder are stored by their names in that folder; several from different folders each at the top level
// under its own name (a name met twice gets " 2", " 3"…). Folders are taken in whole, hidden entries
// included; symbolic links are stored as links, never followed; modes and modification times are kept.
// The archive is written beside the destination under its name + ".sb-…" and moved onto it only when
// complete. True when the archive is there.
bool zip(const QStringList &paths, const QString &destination);

} // namespace Archive
