#pragma once

#include <QIcon>
#include <QImage>
#include <QList>
#include <QStringList>

// Finding app and file icons the way Linux desktops do: the icon theme, absolute Icon= paths, the pixmaps
// folder, and the pictures clients publish for their windows. Main thread only (QIcon's theme lookup).
namespace platform::iconlookup {

// Makes the theme lookup find what a desktop finds: the XDG icon folders when the platform names none (off
// screen Qt looks only in its own resources), and the generic icons (folders, the Trash, the generic
// application) on a desktop that chose no icon theme: Qt then looks only in "hicolor", which holds app icons
// alone, so an installed full theme becomes the fallback. Leaves a chosen theme, fallback or folder list be.
void useInstalledThemes();

// The pixmaps folders that the icon theme rules name for icons no theme holds: each XDG data folder's
// "pixmaps", /usr/share/pixmaps among them.
QStringList pixmapFolders();

// The icon that a desktop entry's Icon value names: an absolute path is loaded from that file; a name is
// looked for in the icon theme, then in the pixmaps folders (the name as given, else with .png, .svg or
// .xpm). Null when nothing found can be drawn (a missing file, an SVG without Qt's SVG support).
QIcon named(const QString &iconName, const QStringList &pixmapFolders);

// The theme's icon of the first of the names it holds; null when it holds none that can be drawn.
QIcon theme(const QStringList &names);

// The pictures a client publishes for its window as one icon, which draws the size nearest the one asked
// for. Null when there are none.
QIcon fromPictures(const QList<QImage> &pictures);

// The generic application icon: the theme's "application-x-executable", else a drawn one. Never null.
QIcon genericApplication();

// A plain drawn picture of a file (or a folder), for paths the theme has no icon for. Never null.
QIcon genericFile(bool folder);

} // namespace platform::iconlookup
