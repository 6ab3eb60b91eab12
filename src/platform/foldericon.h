#pragma once

#include <QImage>
#include <QString>

// A folder's own icon in the user's file manager.
namespace platform::foldericon {

// Whether the folder has been given an icon of ours (its ".directory" file is there).
bool hasIcon(const QString &folder);
// Gives the folder the picture as its icon: the picture is saved as a PNG file in the application's data
// folder under `name`, the folder's ".directory" file names it (read by KDE's and other file managers), and
// the GNOME file manager's metadata ("metadata::custom-icon", set with gio in a child process that this call
// does not wait for) points at it. An existing ".directory" file is left as it is. Failures are logged.
void set(const QString &folder, const QImage &picture, const QString &name);

} // namespace platform::foldericon
