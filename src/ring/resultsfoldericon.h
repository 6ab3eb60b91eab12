#pragma once

#include <QIcon>
#include <QImage>
#include <QList>
#include <QSize>

// The results folder's own icon: the desktop's folder icon with the program's mark on it, the mark edged in
// white so that it stands out on light and dark folder pictures alike. The ring shows it for the results
// folder, and the file manager gets it as the folder's icon.
namespace ResultsFolderIcon {

// The icon drawn `pixels` square on the icon theme's folder.
QImage picture(int pixels);
// The same on `folder` (the mark alone when it is null).
QImage picture(const QIcon &folder, int pixels);
// The icon as the ring draws icons: every size asked for is drawn anew, so it stays sharp at any scale.
QIcon icon();
// Which of a bitmap icon's sizes to draw from at `pixels`: the smallest at least that large (scaled down it
// stays sharp), else the largest; `pixels` itself when the icon names no sizes (it draws any).
QSize sourceSize(const QList<QSize> &available, int pixels);

} // namespace ResultsFolderIcon
