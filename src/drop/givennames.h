#pragma once

#include "drop/outcome.h"

#include <QString>

#include <optional>

// Dropped files (and results folders) given by names that are not UTF-8 (platform/rawnames.h: their bytes
// kept in the text). Qt and the programs a child runs open every name as UTF-8, so the child reaches such a
// file through a link that it makes in its own work folder, under the file's name with each byte that is
// not UTF-8 replaced by U+FFFD; the outputs, named after the link, go beside the file as given, and every
// line the child reports names the file as given. A process-wide table; safe from any thread.
namespace GivenNames {

// A path this process can open for `given` (absolute): itself when it is UTF-8, else a link to it in this
// process's work folder. With `folder`, a results folder: made first when it is missing. None when no link
// can be made (logged).
std::optional<QString> reach(const QString &given, bool folder = false);

// The folder where the outputs of a reached file go when there is no results folder: the given file's own
// folder (reached itself when its name is not UTF-8); none for a path that reach() did not link.
std::optional<QString> folderOf(const QString &path);

// The path a reached one stands for, bytes and all (to give to a process started again); others as they are.
QString given(const QString &path);

// `text` with every reached path in it (a link, or a path inside a reached folder) as it was given, readable
// (each byte that is not UTF-8 as U+FFFD).
QString shown(const QString &text);
// The outcome with its paths and its reason shown so.
DropActionOutcome shown(DropActionOutcome outcome);

} // namespace GivenNames
