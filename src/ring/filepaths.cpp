#include "ring/filepaths.h"

#include "platform/registry.h"
#include "platform/workspace.h"

#include <QDir>
#include <QFileInfo>

namespace FilePaths {

QString standardizedPath(const QUrl &url)
{
    if (!url.isLocalFile())
        return {};
    return standardizedPath(url.toLocalFile());
}

QString standardizedPath(const QString &path)
{
    if (path.isEmpty())
        return {};
    return QDir::cleanPath(QDir::isAbsolutePath(path) ? path : QDir::current().absoluteFilePath(path));
}

QString displayName(const QString &path)
{
    if (auto *workspace = platform::serviceIfInstalled<platform::Workspace>())
        return workspace->displayName(path);
    const QString name = QFileInfo(QDir::cleanPath(path)).fileName();
    return name.isEmpty() ? path : name;
}

QString withoutAppSuffix(QString name)
{
    return name.remove(QLatin1String(appSuffix));
}

bool isAppPath(const QString &path)
{
    return path.endsWith(QLatin1String(appSuffix), Qt::CaseSensitive);
}

} // namespace FilePaths
