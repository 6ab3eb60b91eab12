#pragma once

#include "ring/settingsschema.h"

#include <QString>
#include <QUrl>

// Where the drop actions' results go, and the folder that receives files dragged as data.
namespace ResultsFolder {

inline constexpr const char *resultsKey = Settings::dropResultsKey;
inline constexpr const char *folderOnRingKey = Settings::dropFolderOnRingKey;

// Where results go ("dropResults": exactly "beside", else the results folder).
DropResults results();
// The results folder: "Ondrel" in the download folder. It need not exist.
QString folder();
// Whether the results folder shows among the ring's places.
bool folderOnRing();
// The folder that receives files dragged as data rather than as files: "Ondrel Dropped" in this user's
// private temporary folder.
QString receivedFolder();
// Whether the file lies inside the received folder (compared by whole path components).
bool isReceived(const QUrl &file);
// Makes the results folder (with its parents) and gives it its icon when it has none of ours yet. Failures
// are logged; the work that follows fails on its own.
void makeFolder(const QString &folder);

} // namespace ResultsFolder
