/*
 * Answers questions about the results folder and the received folder by passing them on to the
 * settings and to Promised, while isReceived() and makeFolder() do work of their own on the paths.
 */
#include "drop/resultsfolder.h"

#include "drop/logging.h"
#include "drop/promised.h"
#include "platform/foldericon.h"
#include "ring/dropactiongroups.h"
#include "ring/filepaths.h"
#include "ring/resultsfoldericon.h"
#include "ring/settings.h"

#include <QDir>
#include <QFileInfo>

namespace ResultsFolder {

DropResults results()
{
    return Settings::dropResults();
}

QString folder()
{
    return DropResultsFolder::path();
}

bool folderOnRing()
{
    return DropResultsFolder::onRing();
}

QString receivedFolder()
{
    return Promised::receivedFolder();
}

bool isReceived(const QUrl &file)
{
    const QString path = FilePaths::standardizedPath(file);
    const QString received = FilePaths::standardizedPath(receivedFolder());
    // An empty received path would turn the prefix below into a bare "/", which every absolute
    // path starts with.
    if (path.isEmpty() || received.isEmpty())
        return false;
    return path == received || path.startsWith(received + QLatin1Char('/'));
}

void makeFolder(const QString &folder)
{
    const QFileInfo info(folder);
    // isSymLink() also catches a link whose target is gone, for which exists() is false, so
    // mkpath() is not tried over it.
    if (info.exists() || info.isSymLink()) {
        // The icon is set once; again only when the user removed it.
        if (platform::foldericon::hasIcon(folder))
            return;
    } else if (!QDir().mkpath(folder)) {
        qCWarning(lcDrop) << "the results folder cannot be made:" << folder;
        return;
    }
    platform::foldericon::set(folder, ResultsFolderIcon::picture(512), QStringLiteral("results-folder.png"));
}

} // namespace ResultsFolder
