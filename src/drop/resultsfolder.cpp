#include "drop/dropaction.h"

#include "drop/actiontile.h"
#include "drop/logging.h"
#include "platform/foldericon.h"

#include <QDir>
#include <QFileInfo>

void DropAction::makeFolder(const QString &folder)
{
    const QFileInfo info(folder);
    if (info.exists() || info.isSymLink()) {
        // The icon is set once; again only when the user removed it.
        if (platform::foldericon::hasIcon(folder))
            return;
    } else if (!QDir().mkpath(folder)) {
        qCWarning(lcDrop) << "the results folder cannot be made:" << folder;
        return;
    }
    platform::foldericon::set(folder, ActionTile::folderIcon(512), QStringLiteral("results-folder.png"));
}
